// Shows every shared screen element in the program's window, one scene at
// a time. With a folder argument it saves a picture of each scene there and
// quits; without, it stays open with buttons that open each element.
#include "app/App.h"
#include "ui/AppTheme.h"
#include "core/AppEnvironment.h"
#include "core/records/Book.h"
#include "platform/WindowSetup.h"
#include "ui/AppBar.h"
#include "ui/AppWindow.h"
#include "ui/BookSwitcherTile.h"
#include "ui/BorderedCard.h"
#include "ui/BottomSheet.h"
#include "ui/CircularProgress.h"
#include "ui/Icons.h"
#include "ui/ImageAttachmentField.h"
#include "ui/ImagePreviewDialog.h"
#include "ui/ImageSourceSheet.h"
#include "ui/JalaliDatePicker.h"
#include "ui/LoadingOverlay.h"
#include "ui/ModalLayer.h"
#include "ui/MySnackbar.h"
#include "ui/Navigator.h"
#include "ui/OutlinedTextField.h"
#include "ui/Page.h"
#include "ui/PickerSheets.h"
#include "ui/QuestionDialogs.h"
#include "ui/RaisedButton.h"
#include "ui/TextButton.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>

#include <functional>
#include <vector>

namespace {

// Paints a 640 by 480 gradient with a line of text on it and stores it as sample1.jpg in the
// folder, overwriting a file of that name. GalleryPage attaches an image named "sample1", so the
// two names have to change together. The result of the save is not looked at: the path comes back
// either way.
QString sampleImage(const QString &folder) {
    QImage image(640, 480, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 640, 480);
    gradient.setColorAt(0, QColor(0x2A, 0x9D, 0x8F));
    gradient.setColorAt(1, QColor(0x09, 0x2A, 0x5A));
    painter.fillRect(image.rect(), gradient);
    painter.setPen(Qt::white);
    QFont font = appTheme().fontOf(48, 900);
    painter.setFont(font);
    painter.drawText(image.rect(), Qt::AlignCenter, QStringLiteral("رسید خرید"));
    // The painter must let go of the image before it is saved, so that all drawing has reached the
    // pixels.
    painter.end();
    const QString path = QDir(folder).filePath(QStringLiteral("sample1.jpg"));
    image.save(path, "JPEG", 80);
    return path;
}

// One scrolling column with a sample of each inline element under a fixed app bar. The scenes in
// main use this page as the parent of what they open, and reach into it for the attached image and
// the loading overlay.
class GalleryPage : public Page {
public:
    GalleryPage() {
        auto *outer = new QVBoxLayout(this);
        outer->setContentsMargins(0, 0, 0, 0);
        outer->setSpacing(0);
        bar = new AppBar(QStringLiteral("اجزای مشترک"), this);
        bar->addBackButton();
        bar->addActionButton(icon(IconFont::platform, 63750, Qt::white), QStringLiteral("فیلتر"));
        outer->addWidget(bar);

        auto *scroll = new QScrollArea(this);
        // The body follows the width of the viewport. Without this it would keep its own size, and
        // as the horizontal bar is off, anything wider would be out of reach.
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        auto *body = new QWidget;
        auto *layout = new QVBoxLayout(body);
        layout->setContentsMargins(16, 16, 16, 16);
        layout->setSpacing(14);
        // The scroll area takes ownership of the body here. The layout is already set on it, which
        // Qt requires: a layout added after setWidget leaves the body invisible.
        scroll->setWidget(body);
        outer->addWidget(scroll);

        auto *empty = new OutlinedTextField(QStringLiteral("نام طرف حساب"), QStringLiteral("مثلا علی رضایی"), body);
        empty->setMaxLength(40);
        layout->addWidget(empty);
        auto *filled = new OutlinedTextField(QStringLiteral("شماره همراه"), QString(), body);
        filled->setText(QStringLiteral("۰۹۱۲۳۴۵۶۷۸۹"));
        layout->addWidget(filled);

        auto *buttons = new QHBoxLayout;
        // Stretch 1 gives this button all the spare width, while the text button beside it stays
        // at its own width.
        buttons->addWidget(new RaisedButton(QStringLiteral("ثبت"), body), 1);
        buttons->addWidget(new TextButton(QStringLiteral("انصراف"), body));
        layout->addLayout(buttons);

        auto *list = new QWidget;
        auto *rows = new QVBoxLayout(list);
        rows->setContentsMargins(0, 0, 0, 0);
        rows->setSpacing(0);
        // The books live only in memory. The first tile gets the same book twice and the second
        // gets two different ones, so both cases are on screen, and the second name is long enough
        // to overflow its row.
        auto current = std::make_shared<Book>();
        current->id = QStringLiteral("b1");
        current->name = QStringLiteral("دفتر فروشگاه");
        current->currency = QStringLiteral("تومان");
        auto second = std::make_shared<Book>();
        second->id = QStringLiteral("b2");
        second->name = QStringLiteral("دفتر حساب شخصی با نامی بسیار طولانی که جا نمی شود");
        second->currency = QStringLiteral("ریال");
        rows->addWidget(new BookSwitcherTile(current, current, 0, list));
        auto *line = new QFrame(list);
        line->setFixedHeight(1);
        line->setStyleSheet(QStringLiteral("background: rgba(0,0,0,25);"));
        rows->addWidget(line);
        rows->addWidget(new BookSwitcherTile(second, current, 1, list));
        layout->addWidget(new BorderedCard(list, QMargins(0, 0, 0, 0), body));

        auto *fields = new QVBoxLayout;
        fields->addWidget(new ImageAttachmentField(QStringLiteral("تصویر ضمیمه"), true, body), 1);
        shownImage = new ImageAttachmentField(QStringLiteral("تغییر عکس"), false, body);
        // Has to match the file name that sampleImage writes, without the extension.
        shownImage->setAttachedImage(QStringLiteral("sample1"), std::nullopt);
        fields->addWidget(shownImage, 1);
        layout->addLayout(fields);

        layout->addWidget(new CircularProgress(body));
        // Takes the height left over, so the elements stay together at the top of a tall window.
        layout->addStretch(1);
    }

    AppBar *bar;
    // Kept as a member because the image preview scene asks it for its file.
    ImageAttachmentField *shownImage;
    // Shown by the loading scene and hidden by closeLayers, so it has to outlive the scene that
    // opens it.
    LoadingOverlay loading;
};

// The name becomes the picture's file name, and its number keeps the saved pictures in scene
// order. The function opens the element and returns at once; closing is left to closeLayers.
struct Scene {
    QString name;
    std::function<void()> open;
};

}  // namespace

int main(int argc, char *argv[]) {
    QApplication application(argc, argv);
    const QString outFolder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    // Deleted with its contents when main returns. Being declared before the window, it is still
    // there while the window is destroyed.
    QTemporaryDir documents;
    // The lambda holds its own copy of the path. The sample image is written to this same folder,
    // before the page that attaches it is built.
    appEnvironment().documentsFolder = [path = documents.path()] { return path; };
    App::configure(application);
    sampleImage(documents.path());

    AppWindow window;
    windowsetup::setTitle(&window, QStringLiteral("نیوارو"));
    window.resize(windowsetup::initialSize);
    auto *page = new GalleryPage;
    window.navigator()->replaceAll(page);
    window.show();

    // Puts the window back to the bare page between scenes. findChildren returns a finished list,
    // so closing layers does not disturb the loop. The cast needs the top page to be a
    // GalleryPage, so a scene must not navigate elsewhere.
    auto closeLayers = [&window] {
        for (ModalLayer *layer : window.findChildren<ModalLayer *>(Qt::FindDirectChildrenOnly))
            layer->close();
        hideLoading(static_cast<GalleryPage *>(window.navigator()->top())->loading);
    };
    const std::vector<Scene> scenes = {
        {QStringLiteral("01-page"), [] {}},
        {QStringLiteral("02-snackbar-success"),
         [page] { showMySnackbar({QStringLiteral("با موفقیت ثبت شد"), page, MySnackbarType::success}); }},
        {QStringLiteral("03-snackbar-info"),
         [page] {
             showMySnackbar({QStringLiteral("برای ثبت طرف حساب ابتدا باید دفتر حساب ایجاد کنید"), page,
                             MySnackbarType::info});
         }},
        {QStringLiteral("04-snackbar-error"),
         [page] { showMySnackbar({QStringLiteral("<b>خطای نامشخص</b>"), page, MySnackbarType::error}); }},
        {QStringLiteral("05-loading"), [page] { showLoading(page->loading, page); }},
        {QStringLiteral("06-yes-no"),
         [page] { showYesNoDialog(QStringLiteral("برای خروج از حساب کاربری اطمینان دارید؟"), page, {}, {}); }},
        {QStringLiteral("07-confirm"),
         [page] { showConfirmDialog(QStringLiteral("علی رضایی"), page, QStringLiteral("حذف شود؟"), {}, {}); }},
        {QStringLiteral("08-date-picker"),
         [page] { showJalaliDatePickerSheet(page, JalaliDate{1403, 1, 15}, 1404, {}); }},
        {QStringLiteral("09-date-picker-years"),
         [page] {
             ModalLayer *layer = showJalaliDatePickerSheet(page, JalaliDate{1403, 1, 15}, 1404, {});
             // The cast gives null if the layer's content is of another type, so this scene
             // depends on the sheet holding the picker directly.
             qobject_cast<JalaliDatePicker *>(layer->content())->showYears(true);
         }},
        {QStringLiteral("10-time-picker"), [page] { showTimePickerSheet(page, QTime(14, 5), {}); }},
        {QStringLiteral("11-image-source"), [page] { ImageSourceSheet::ask(page, {}); }},
        {QStringLiteral("12-image-preview"), [page] { ImagePreviewDialog::show(page, page->shownImage->file()); }},
        {QStringLiteral("13-bottom-sheet"),
         [page] {
             auto *sheet = new BottomSheet(page);
             auto *body = new QWidget;
             auto *layout = new QVBoxLayout(body);
             layout->setContentsMargins(14, 20, 14, 20);
             auto *title = new QLabel(QStringLiteral("انتخاب دفتر حساب"), body);
             title->setFont(appTheme().font(TextStyle::titleMedium));
             layout->addWidget(title);
             layout->addWidget(new OutlinedTextField(QStringLiteral("نام دفتر"), QString(), body));
             layout->addWidget(new RaisedButton(QStringLiteral("دفتر حساب جدید"), body));
             sheet->setBody(body);
             sheet->open();
         }},
        {QStringLiteral("14-snackbar-over-dialog"),
         [page] {
             // The markup in the names shows in the picture whether the dialog and the snackbar
             // print it as plain text.
             showConfirmDialog(QStringLiteral("<img src=x>"), page, QStringLiteral("حذف شود؟"), {}, {});
             showMySnackbar({QStringLiteral("<img src=x> حذف شد"), page, MySnackbarType::success});
         }},
    };

    if (outFolder.isEmpty()) {
        // Interactive: the scenes one after another, every four seconds.
        auto *index = new int(0);
        auto *timer = new QTimer(&window);
        // Captures closeLayers and scenes by reference, which holds because exec below keeps
        // main's locals alive for as long as the timer fires.
        QObject::connect(timer, &QTimer::timeout, &window, [&, index] {
            closeLayers();
            // The remainder starts the round again: with 14 scenes, index 14 opens scene 0.
            scenes[size_t(*index % int(scenes.size()))].open();
            ++*index;
        });
        timer->start(4000);
        return QApplication::exec();
    }

    QDir().mkpath(outFolder);
    auto *index = new size_t(0);
    // Declared before it is assigned so that the lambda can hold a reference to it and call itself
    // for the next scene.
    std::function<void()> next;
    next = [&, index] {
        if (*index >= scenes.size()) {
            QApplication::quit();
            return;
        }
        closeLayers();
        const Scene &scene = scenes[*index];
        // The wait gives the closed layers time to go before the next element opens. The scene is
        // captured by copy, so the delayed steps do not lean on a local of a call that has already
        // returned.
        QTimer::singleShot(300, &window, [&, scene, index] {
            scene.open();
            // Let the slide and fade animations end before the picture.
            QTimer::singleShot(700, &window, [&, scene, index] {
                window.grab().save(QDir(outFolder).filePath(scene.name + QStringLiteral(".png")));
                // Advancing only after the picture is saved keeps one scene in progress at a time.
                ++*index;
                next();
            });
        });
    };
    // Gives the window half a second to appear and settle before the first scene.
    QTimer::singleShot(500, &window, next);
    return QApplication::exec();
}
