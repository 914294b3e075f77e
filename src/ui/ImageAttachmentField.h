#pragma once

#include "ui/TapArea.h"

#include <QCoro/QCoroTask>
#include <QPixmap>
#include <QString>
#include <optional>

class QToolButton;

// The image field of the entry forms (transactions, invoices, bank
// transactions, commodities). Without an image it shows a placeholder box
// with an add-image sign; with one, the image (rounded) and a remove button
// beyond its bottom-right corner; under either, the label.
//
// The whole field is one tap target (pickAttachmentImage): a shown image
// opens a preview; otherwise the user picks a source (camera or gallery)
// and then an image, which the field shows and reports with imagePicked().
// The remove button clears the image and reports imageRemoved(). Picking
// and previewing never report errors; a cancelled pick changes nothing.
//
// For a record being edited, give its server image (setAttachedImage) before
// the field is shown: when first shown it loads the local copy, or
// downloads it when there is none (loadAttachedImage).
class ImageAttachmentField : public TapArea {
    Q_OBJECT
public:
    // `label`: "تصویر ضمیمه", "افزودن عکس" or "تغییر عکس".
    // `isTransactionImage`: true for transaction, invoice and bank-transaction
    // images, false for commodity images.
    explicit ImageAttachmentField(const QString &label = QString(), bool isTransactionImage = true,
                                  QWidget *parent = nullptr);

    void setLabel(const QString &label);
    QString label() const { return m_label; }
    void setTransactionImage(bool isTransactionImage) { m_isTransactionImage = isTransactionImage; }
    bool isTransactionImage() const { return m_isTransactionImage; }
    // The server image of the record being edited (type ".jpg" when absent).
    void setAttachedImage(const std::optional<QString> &imageId, const std::optional<QString> &imageType);
    std::optional<QString> imageId() const { return m_imageId; }
    // Whether the record's stored image may be removed (true at first). When
    // it may not, no remove button is shown on it, and removing a picked
    // image shows the stored one again.
    void setStoredImageRemovable(bool removable);
    // Shown only (a record's detail sheet): a tap previews the shown image
    // at `previewSize`, cropped to fill it; nothing is picked or removed.
    void setPreviewOnly(QSize previewSize);
    bool isPreviewOnly() const { return m_previewSize.isValid(); }
    // True while the image shown is the record's stored one, not a pick.
    bool showsStoredImage() const { return hasFile() && m_fileIsStored; }
    std::optional<QString> imageType() const { return m_imageType; }

    // The image file shown (empty when none).
    QString file() const { return m_file; }
    bool hasFile() const { return !m_file.isEmpty(); }

    // What a tap does: preview the shown image, or pick a new one.
    void pickAttachmentImage();
    // Shows the record's image: the local copy, or a download. Runs once,
    // when the field is first shown.
    void loadAttachedImage();
    // What the remove button does.
    void removeImage();

    QToolButton *removeButton() const { return m_remove; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

Q_SIGNALS:
    void imagePicked(const QString &file);
    void imageRemoved();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QCoro::Task<> downloadAttachedImage(QString imageId, std::optional<QString> imageType);
    void setFile(const QString &file, bool isStored = false);
    QRect imageRect() const;
    QSize imageSizeFor(int width) const;
    QSize boxSize() const;
    int labelTop() const;
    // On an image that may be removed here (see setStoredImageRemovable()
    // and setPreviewOnly()).
    void showRemoveButton();
    void layoutRemoveButton();

    QString m_label;
    bool m_isTransactionImage;
    std::optional<QString> m_imageId;
    std::optional<QString> m_imageType;
    QString m_file;
    QPixmap m_thumbnail;
    QToolButton *m_remove;
    bool m_loadedOnce = false;
    bool m_storedRemovable = true;
    bool m_fileIsStored = false;
    bool m_picking = false;
    QSize m_previewSize;  // valid: shown only
};
