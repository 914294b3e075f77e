#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <vector>

// The layers drawn above the pages of a window: busy overlays, dialogs and
// sheets (modal: they cover the window and take every click and key) and
// floating banners (the top message), which stay above everything.
//
// While a modal layer is shown, key presses, shortcuts and focus changes
// meant for anything under it are dropped, so Enter, Space or Tab cannot
// reach a button of the page beneath.
class OverlayHost : public QObject {
    Q_OBJECT
public:
    enum class Kind { Modal, Floating };

    explicit OverlayHost(QWidget *window);
    ~OverlayHost() override;

    // Shows `layer` above the pages and every earlier layer. A modal layer is
    // kept the size of the window and takes the keyboard focus; a floating
    // layer keeps its own geometry. The host forgets a layer when it is
    // destroyed; deleting the layer widget removes it.
    void addLayer(QWidget *layer, Kind kind);

    // The modal layer on top, or none.
    QWidget *topModalLayer() const;
    bool hasModalLayer() const { return topModalLayer() != nullptr; }
    QWidget *window() const { return m_window; }

    // The host of the window that holds `widget`.
    static OverlayHost *of(const QWidget *widget);

Q_SIGNALS:
    void modalLayersChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Layer {
        QPointer<QWidget> widget;
        Kind kind;
        QPointer<QWidget> focusBefore;
    };

    void forget(QObject *layer);
    void restack();
    bool isUnderTopModal(QObject *receiver) const;

    QWidget *m_window;
    std::vector<Layer> m_layers;
    bool m_filtering = false;
};
