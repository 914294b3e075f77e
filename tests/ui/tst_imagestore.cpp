// Server images and the local image store: which ids become requests and
// files, that a local copy saves the request, that a download happens once
// with the token and writes nothing on failure, and the attachment field
// built on them.
#include "UiFixture.h"

#include "core/net/ApiClient.h"
#include "core/storage/ImageFile.h"
#include "core/storage/ImageStore.h"
#include "core/storage/Preferences.h"
#include "ui/ImagePicker.h"
#include "support/Await.h"
#include "support/TestEnvironment.h"
#include "ui/ImageAttachmentField.h"
#include "ui/ImagePreviewDialog.h"
#include "ui/ImageSourceSheet.h"
#include "ui/PlatformAlertDialog.h"
#include "ui/ServerImageCache.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QTemporaryDir>
#include <QSignalSpy>
#include <QToolButton>
#include <QtTest>

#include <unistd.h>

namespace {

// Follows an image from the server or the picker to a local file and on to the widgets that show
// it. Each test gets a fresh TestEnvironment with a server and a signed-in user, puts images on
// that server or files in the documents folder, and then compares the request log, the files and
// the widget state. The image picker and ServerImageCache are process-wide, so init and cleanup
// reset both around every test. Downloads finish in the event loop: tests retry until a wanted
// result appears, and use a short fixed wait where nothing should happen.
QByteArray pngBytes(QColor color = Qt::darkCyan) {
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The QFile closes when it leaves scope, so the bytes are on disk by the time the caller has the
// file read.
void writeFile(const QString &path, const QByteArray &bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A missing file gives an empty array rather than a failure, so callers compare the result with
// content they know is not empty.
QByteArray readFile(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

// Qt Test runs init before and cleanup after each slot, and again for each row of a _data table,
// so no slot may rely on what another left behind.
class ImageStoreTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void idsAndTypesAreCheckedBeforeUse_data();
    void idsAndTypesAreCheckedBeforeUse();
    void refusedIdSendsNoRequestAndWritesNoFile();

    void localCopyIsShownWithoutRequest();
    void serverOnlyImageIsDownloadedOnce_data();
    void serverOnlyImageIsDownloadedOnce();
    void failedDownloadWritesNoFile_data();
    void failedDownloadWritesNoFile();
    void answerThatIsNoImageIsNotKept();
    void pickedImageIsCopiedUnderTheServerId();

    void cacheDownloadsOnceAndReusesTheLocalCopy();
    void pickedImagesAreRecompressed();
    void largePhotosAreTakenScaledDown_data();
    void largePhotosAreTakenScaledDown();
    void pickedImagesArePrivate();

    void cancelledPickLeavesTheFieldAsItWas();
    void pickedImageIsShownAndReported();
    void cameraIsOfferedOnlyWhereThereIsOne_data();
    void cameraIsOfferedOnlyWhereThereIsOne();
    void shownImageOpensThePreviewAndCanBeRemoved();

private:
    std::unique_ptr<TestEnvironment> m_env;
    // Issued by the server in init and kept to check the Authorization header of the requests it
    // receives.
    QString m_token;
};

// The user is added first because the token is issued for the id that the server state gives back.
// The cache is emptied as well: an image left from an earlier test would be served without the
// request that a test counts.
void ImageStoreTest::init() {
    m_env = std::make_unique<TestEnvironment>();
    m_env->fillRegistry();
    DevUser user;
    user.name = QStringLiteral("کاربر");
    user.phoneNumber = QStringLiteral("09120000001");
    const QString id = m_env->server().state().addUser(user).id;
    m_token = m_env->server().state().issueToken(id);
    saveToken(m_token);
    ServerImageCache::instance().clear();
    setImageSourcePicker({});
}

// Runs after a failed test too, so a QVERIFY that returns early leaves no picker behind whose
// lambda refers to locals of the finished test.
void ImageStoreTest::cleanup() {
    setImageSourcePicker({});
    ServerImageCache::instance().clear();
    m_env.reset();
}

// The rows agree on these forms: an id of 1 to 64 ASCII letters, digits, dashes or underscores,
// and a type made of a dot and up to five letters or digits. Both limits are tried on either side,
// 64 and 65 for the id, .jpeg2 and .jpeg22 for the type. An absent or empty type becomes .jpg.
void ImageStoreTest::idsAndTypesAreCheckedBeforeUse_data() {
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("type");  // "-" stands for an absent type
    QTest::addColumn<QString>("path");  // empty: refused

    QTest::newRow("server id") << "65f1c0a9e4b0" << ".jpg"
                               << "transaction/65f1c0a9e4b0.jpg";
    QTest::newRow("absent type") << "abc" << "-" << "transaction/abc.jpg";
    QTest::newRow("empty type") << "abc" << "" << "transaction/abc.jpg";
    QTest::newRow("dash, underscore, png") << "a-B_9" << ".png" << "transaction/a-B_9.png";
    QTest::newRow("five letters") << "abc" << ".jpeg2" << "transaction/abc.jpeg2";
    QTest::newRow("six letters") << "abc" << ".jpeg22" << "";
    QTest::newRow("longest id") << QString(64, QLatin1Char('a')) << ".jpg"
                                << "transaction/" + QString(64, QLatin1Char('a')) + ".jpg";
    QTest::newRow("id too long") << QString(65, QLatin1Char('a')) << ".jpg" << "";
    QTest::newRow("empty id") << "" << ".jpg" << "";
    QTest::newRow("parent folder") << "../secret" << ".jpg" << "";
    QTest::newRow("slash") << "a/b" << ".jpg" << "";
    QTest::newRow("percent") << "a%2e" << ".jpg" << "";
    QTest::newRow("query") << "a?x=1" << ".jpg" << "";
    QTest::newRow("persian letters") << QStringLiteral("عکس") << ".jpg" << "";
    QTest::newRow("type without dot") << "abc" << "jpg" << "";
    QTest::newRow("type with slash") << "abc" << "./../x" << "";
    QTest::newRow("dot only") << "abc" << "." << "";
}

void ImageStoreTest::idsAndTypesAreCheckedBeforeUse() {
    QFETCH(QString, id);
    QFETCH(QString, type);
    QFETCH(QString, path);
    const std::optional<QString> imageType = type == QLatin1String("-") ? std::nullopt : std::optional(type);

    const std::optional<QUrl> url = imageUrl(ImageFolder::transaction, id, imageType);
    // This test writes none of these files, yet accepted ids get a path: a value means that the id
    // and type passed the check, not that a copy exists.
    const std::optional<QString> local = findLocalImage(id, imageType);
    if (path.isEmpty()) {
        QVERIFY(!url);
        QVERIFY(!local);
        QVERIFY(ServerImageCache::keyOf(ImageFolder::transaction, id, imageType).isEmpty());
        return;
    }
    QVERIFY(url);
    QCOMPARE(*url, m_env->server().baseUrl().resolved(QUrl(path)));
    QVERIFY(local);
    // The request has a folder and the local copy has none: transaction/abc.jpg on the server is
    // abc.jpg directly in the documents folder.
    QCOMPARE(*local, QDir(m_env->documentsFolder()).filePath(path.section(QLatin1Char('/'), 1)));
}

// The entry points answer a refused id differently: the download throws, the cache returns a null
// image and the field stays without a file. The request log and the folder listing are compared at
// the end, so they cover all of these attempts together.
void ImageStoreTest::refusedIdSendsNoRequestAndWritesNoFile() {
    const QStringList before = QDir(m_env->documentsFolder()).entryList(QDir::Files);
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                             awaitTask(downloadServerImage(QStringLiteral("../secret"), std::nullopt, true)));
    QVERIFY(ServerImageCache::instance().image(ImageFolder::commodity, QStringLiteral("../x"), std::nullopt).isNull());

    UiWindow ui;
    auto *field = new ImageAttachmentField(QStringLiteral("تصویر ضمیمه"), true, ui.page);
    field->setAttachedImage(QStringLiteral("../../secret"), QStringLiteral(".jpg"));
    field->show();
    // Gives the event loop time to send a request, had one been started, before the log is read.
    QTest::qWait(50);
    QVERIFY(!field->hasFile());
    QVERIFY(m_env->server().requests().isEmpty());
    QCOMPARE(QDir(m_env->documentsFolder()).entryList(QDir::Files), before);
}

// The absent type resolves to .jpg, so the id local1 finds local1.jpg. hasFile is checked without
// a wait, which fixes that a local copy is taken up at once. The bytes are PNG under a .jpg name,
// which works because Qt can recognise an image by its content.
void ImageStoreTest::localCopyIsShownWithoutRequest() {
    const QString path = QDir(m_env->documentsFolder()).filePath(QStringLiteral("local1.jpg"));
    writeFile(path, pngBytes());
    UiWindow ui;
    auto *field = new ImageAttachmentField(QStringLiteral("تصویر ضمیمه"), true, ui.page);
    field->setAttachedImage(QStringLiteral("local1"), std::nullopt);
    field->show();
    QVERIFY(field->hasFile());
    QCOMPARE(field->file(), path);
    QTest::qWait(50);
    QVERIFY(m_env->server().requests().isEmpty());
}

void ImageStoreTest::serverOnlyImageIsDownloadedOnce_data() {
    QTest::addColumn<bool>("isTransactionImage");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("requestPath");
    QTest::newRow("transaction, no type") << true << "" << "transaction/srv1.jpg";
    QTest::newRow("commodity, png") << false << ".png" << "commodity/srv1.png";
}

// The request path also feeds the server: transaction/srv1.jpg is split into the folder
// transaction and the file srv1.jpg. The stored bytes must equal the server's, so a download is
// kept as received and not encoded again.
void ImageStoreTest::serverOnlyImageIsDownloadedOnce() {
    QFETCH(bool, isTransactionImage);
    QFETCH(QString, type);
    QFETCH(QString, requestPath);
    const QByteArray bytes = pngBytes();
    const QString fileName = requestPath.section(QLatin1Char('/'), 1);
    m_env->server().state().putImage(requestPath.section(QLatin1Char('/'), 0, 0), fileName, bytes);
    const std::optional<QString> imageType = type.isEmpty() ? std::nullopt : std::optional(type);

    UiWindow ui;
    auto *first = new ImageAttachmentField(QStringLiteral("تصویر ضمیمه"), isTransactionImage, ui.page);
    first->setAttachedImage(QStringLiteral("srv1"), imageType);
    first->show();
    QTRY_VERIFY(first->hasFile());

    const QList<DevRequest> requests = m_env->server().requestsTo(QStringLiteral("GET"), requestPath);
    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests.first().header("Authorization"), QByteArray("Bearer ") + m_token.toUtf8());
    const QString stored = QDir(m_env->documentsFolder()).filePath(fileName);
    QCOMPARE(first->file(), stored);
    QCOMPARE(readFile(stored), bytes);

    // The next form that shows it uses the local copy.
    auto *second = new ImageAttachmentField(QStringLiteral("تصویر ضمیمه"), isTransactionImage, ui.page);
    second->setAttachedImage(QStringLiteral("srv1"), imageType);
    second->show();
    // No retrying check here: the second field must have its file at once. The count below is
    // taken over the whole log, so a request to another path would show as well.
    QVERIFY(second->hasFile());
    QTest::qWait(50);
    QCOMPARE(m_env->server().requests().size(), 1);
}

void ImageStoreTest::failedDownloadWritesNoFile_data() {
    QTest::addColumn<QString>("failure");
    QTest::newRow("not on the server") << "missing";
    QTest::newRow("signed out") << "no token";
    QTest::newRow("server error") << "500";
    QTest::newRow("server gone") << "no answer";
}

// Each failure has to meet two attempts: the direct call, which must throw HttpFailure even when
// no server answers, and the field, which must stay empty. The image is put on the server first,
// so in every row but the missing one the failure alone prevents the download.
void ImageStoreTest::failedDownloadWritesNoFile() {
    QFETCH(QString, failure);
    m_env->server().state().putImage(QStringLiteral("transaction"), QStringLiteral("gone.jpg"), pngBytes());
    // The 500 answer is queued twice because the test asks twice; with one, the field's own
    // download would succeed.
    if (failure == QLatin1String("missing"))
        m_env->server().state().removeImage(QStringLiteral("transaction"), QStringLiteral("gone.jpg"));
    else if (failure == QLatin1String("no token"))
        saveToken(QString());
    else if (failure == QLatin1String("500"))
        for (int i = 0; i < 2; ++i)
            m_env->server().failNext(QStringLiteral("GET"), QStringLiteral("transaction/gone.jpg"),
                                     DevResponse::message(500, QStringLiteral("خطای سرور")));
    else
        m_env->server().stop();

    const QString target = QDir(m_env->documentsFolder()).filePath(QStringLiteral("gone.jpg"));
    QVERIFY_THROWS_EXCEPTION(HttpFailure, awaitTask(downloadServerImage(QStringLiteral("gone"), std::nullopt, true)));
    QVERIFY(!QFileInfo::exists(target));

    UiWindow ui;
    auto *field = new ImageAttachmentField(QStringLiteral("تصویر ضمیمه"), true, ui.page);
    field->setAttachedImage(QStringLiteral("gone"), std::nullopt);
    field->show();
    QTest::qWait(200);
    QVERIFY(!field->hasFile());
    QVERIFY(!QFileInfo::exists(target));
}

// The server answers normally here, but with text. The refusal must therefore come from looking at
// the content, not from the HTTP status, and it must leave no file that a later lookup would take
// for the image.
void ImageStoreTest::answerThatIsNoImageIsNotKept() {
    const QString target = QDir(m_env->documentsFolder()).filePath(QStringLiteral("odd.jpg"));
    m_env->server().state().putImage(QStringLiteral("transaction"), QStringLiteral("odd.jpg"),
                                     QByteArray("<html><body>sign in first</body></html>"));
    QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                             awaitTask(downloadServerImage(QStringLiteral("odd"), std::nullopt, true)));
    QVERIFY(!QFileInfo::exists(target));
    {
        // The block destroys the window and its field before the bad copy is written below, so
        // that the cache load is what asks for odd.jpg there.
        UiWindow ui;
        auto *field = new ImageAttachmentField(QStringLiteral("تصویر ضمیمه"), true, ui.page);
        field->setAttachedImage(QStringLiteral("odd"), std::nullopt);
        field->show();
        QTest::qWait(200);
        QVERIFY(!field->hasFile());
        QVERIFY(!QFileInfo::exists(target));
    }

    // A copy that is not an image (kept by an earlier run) does not win over
    // the server's image once the server has one.
    writeFile(target, QByteArray("not an image"));
    m_env->server().state().putImage(QStringLiteral("transaction"), QStringLiteral("odd.jpg"), pngBytes(Qt::red));
    QImage loaded;
    QObject context;
    ServerImageCache::instance().load(ImageFolder::transaction, QStringLiteral("odd"), std::nullopt, &context,
                                      [&loaded](const QImage &image) { loaded = image; });
    QTRY_VERIFY(!loaded.isNull());
    QCOMPARE(loaded.size(), QSize(40, 30));
    // The copy on disk must be replaced too, or a later load would meet the bad one again; 40 x 30
    // is the size pngBytes draws.
    QCOMPARE(QImage(target).size(), QSize(40, 30));
}

// The copy takes its name from the server id and not from the source, so a lookup of new42 finds
// it. A refused id and a missing source both give an empty result instead of an exception.
void ImageStoreTest::pickedImageIsCopiedUnderTheServerId() {
    QTemporaryDir picked;
    const QString source = picked.filePath(QStringLiteral("picked.jpg"));
    writeFile(source, pngBytes());
    const std::optional<QString> copy = saveImageToLocalStore(source, QStringLiteral("new42"));
    QVERIFY(copy);
    QCOMPARE(*copy, QDir(m_env->documentsFolder()).filePath(QStringLiteral("new42.jpg")));
    QCOMPARE(readFile(*copy), readFile(source));

    QVERIFY(!saveImageToLocalStore(source, QStringLiteral("../new42")));
    QVERIFY(!saveImageToLocalStore(picked.filePath(QStringLiteral("missing.jpg")), QStringLiteral("x1")));
    QVERIFY(!QFileInfo::exists(QDir(m_env->documentsFolder()).filePath(QStringLiteral("x1.jpg"))));
}

// Both image calls made before the answer return null at once, and the second joins the running
// download, hence one signal and one request. The signal carries the key made of folder and file
// name, here commodity/c7.jpg.
void ImageStoreTest::cacheDownloadsOnceAndReusesTheLocalCopy() {
    m_env->server().state().putImage(QStringLiteral("commodity"), QStringLiteral("c7.jpg"), pngBytes(Qt::red));
    ServerImageCache &cache = ServerImageCache::instance();
    QSignalSpy ready(&cache, &ServerImageCache::imageReady);
    QVERIFY(cache.image(ImageFolder::commodity, QStringLiteral("c7"), std::nullopt).isNull());
    QVERIFY(cache.image(ImageFolder::commodity, QStringLiteral("c7"), std::nullopt).isNull());
    QTRY_COMPARE(ready.size(), 1);
    QCOMPARE(ready.first().first().toString(), QStringLiteral("commodity/c7.jpg"));
    const QImage image = cache.image(ImageFolder::commodity, QStringLiteral("c7"), std::nullopt);
    QCOMPARE(image.size(), QSize(40, 30));
    QCOMPARE(m_env->server().requests().size(), 1);
    QCOMPARE(m_env->server().requests().first().header("Authorization"), QByteArray("Bearer ") + m_token.toUtf8());

    // Out of memory again, the image comes from the local copy.
    cache.clear();
    QImage loaded;
    QObject context;
    cache.load(ImageFolder::commodity, QStringLiteral("c7"), std::nullopt, &context,
               [&loaded](const QImage &image) { loaded = image; });
    QTRY_VERIFY(!loaded.isNull());
    // Still the one request from before clear, which drops images from memory but leaves the files
    // on disk.
    QCOMPARE(m_env->server().requests().size(), 1);
}

void ImageStoreTest::pickedImagesAreRecompressed() {
    QImage image(64, 48, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    // The nearest values outside 0 to 100. QImage::save would take -1 as its default quality, but
    // here it is refused as well.
    for (const int quality : {-1, 101})
        QVERIFY(!saveAsPickedJpeg(image, quality));
    const std::optional<QString> file = saveAsPickedJpeg(image, pickedImageQuality);
    QVERIFY(file);
    QVERIFY(file->endsWith(QLatin1String(".jpg")));
    QImageReader reader(*file);
    // The format is found from the content, so a PNG saved under a .jpg name would fail here.
    QCOMPARE(reader.format(), QByteArray("jpeg"));
    const QImage back = reader.read();
    QCOMPARE(back.size(), image.size());
    // No alpha in a JPEG: the transparent parts are white, not black.
    QVERIFY(qGray(back.pixel(10, 10)) > 240);
    QFile::remove(*file);
}

// A photo beyond Qt's allocation limit for a decoded image is read scaled
// down to the largest side the program sends, never refused. The limit is
// lowered here to 16 MB, so a 9000 x 500 photo (18 MB decoded) stands for
// one beyond the real 256 MB (8000 x 8000).
void ImageStoreTest::largePhotosAreTakenScaledDown_data() {
    QTest::addColumn<int>("turn");  // the orientation tag: 0 or 90 degrees
    QTest::addColumn<QSize>("taken");
    // The sides 9000 and 500 stand 18 to 1, so the short side becomes largestImageSide / 18 cut to
    // a whole number, 227. In the next row the sides swap, because the turn has to be applied to
    // the result.
    QTest::newRow("beyond the limit") << 0 << QSize(largestImageSide, 227);
    QTest::newRow("beyond the limit, turned by its tag") << 90 << QSize(227, largestImageSide);
}

void ImageStoreTest::largePhotosAreTakenScaledDown() {
    QFETCH(int, turn);
    QFETCH(QSize, taken);
    QTemporaryDir dir;
    const QString photo = dir.filePath(QStringLiteral("photo.jpg"));
    {
        // Takes 9000 x 500 x 4 = 18,000,000 bytes decoded, about 17.2 MB when counted in units of
        // 1024 x 1024, so it is over the limit of 16 either way.
        QImage image(9000, 500, QImage::Format_RGB32);
        image.fill(QColor(200, 40, 40));
        // The turn is written as a tag beside unturned pixels, so whoever reads the photo has to
        // apply it.
        QImageWriter writer(photo, "jpeg");
        if (turn)
            writer.setTransformation(QImageIOHandler::TransformationRotate90);
        QVERIFY(writer.write(image));
    }
    // The limit is process-wide. It is restored before the first check, since a failing QVERIFY
    // returns at once and would leave the lowered limit to the tests that follow.
    const int savedLimit = QImageReader::allocationLimit();
    QImageReader::setAllocationLimit(16);
    const std::optional<QString> picked = recompressImageFile(photo);
    const QImage shown = readImageWithin(photo);
    QImageReader::setAllocationLimit(savedLimit);
    QVERIFY(picked);
    // QImageReader::size does not apply an orientation tag, so the pixels of the picked file must
    // themselves be turned already.
    QCOMPARE(QImageReader(*picked).size(), taken);
    QCOMPARE(shown.size(), taken);
    QFile::remove(*picked);
}

// Another user of the machine must neither read a picked image nor swap it
// before the upload: not even a folder planted under the old fixed name in
// the shared temporary folder is used.
void ImageStoreTest::pickedImagesArePrivate() {
    const QString planted = QDir(QDir::tempPath()).filePath(QStringLiteral("nivaro-picked"));
    // A folder of this name that exists already is left alone; one made here is opened to everyone
    // and removed again.
    const bool plantedHere = !QFileInfo::exists(planted) && QDir().mkpath(planted);
    if (plantedHere)
        QFile::setPermissions(planted, QFileDevice::Permissions(0x7777));

    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(Qt::red);
    const std::optional<QString> first = saveAsPickedJpeg(image);
    const std::optional<QString> second = saveAsPickedJpeg(image);
    // Removed before the checks, because a failing QVERIFY returns at once and would leave the
    // open folder behind.
    if (plantedHere)
        QDir(planted).removeRecursively();
    QVERIFY(first && second);
    // Separate names keep a second pick from overwriting an earlier one that is still in use.
    QVERIFY(*first != *second);
    const QFileInfo file(*first);
    // The planted folder belongs to the same user in this test, so the owner checks below would
    // accept it; comparing the paths does not.
    QVERIFY(file.absoluteDir() != QDir(planted));
    QVERIFY(file.absoluteDir() != QDir(QDir::tempPath()));
    QCOMPARE(file.ownerId(), ::getuid());
    // The mask keeps the read and write bits of group and others, and nothing may remain: mode
    // 0600 passes, 0644 fails on its two outer read bits.
    QCOMPARE(file.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup |
                                   QFileDevice::WriteOther),
             QFileDevice::Permissions());
    const QFileInfo folder(file.absolutePath());
    QCOMPARE(folder.ownerId(), ::getuid());
    // Execute bits count here, since on a folder they let a user reach the files inside. Swapping
    // a file needs write access to its folder, not to the file, so the file's own mode would not
    // be enough.
    QCOMPARE(folder.permissions() & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                                     QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther),
             QFileDevice::Permissions());
    QFile::remove(*first);
    QFile::remove(*second);
}

// Cancelling is silent at both stages, the source question and the picker: no file and no signal.
// The stub calls done at once, so the counts can be read without waiting.
void ImageStoreTest::cancelledPickLeavesTheFieldAsItWas() {
    UiWindow ui;
    auto *field = new ImageAttachmentField(QStringLiteral("تصویر ضمیمه"), true, ui.page);
    field->show();
    QSignalSpy picked(field, &ImageAttachmentField::imagePicked);
    QSignalSpy removed(field, &ImageAttachmentField::imageRemoved);
    int pickerRuns = 0;
    setImageSourcePicker([&pickerRuns](QWidget *, ImageSource, PickedImageHandler done) {
        ++pickerRuns;
        done(std::nullopt);
    });

    // The source dialog closed by a tap outside: no picker, no change.
    field->pickAttachmentImage();
    auto *sheet = ui.window->findChild<PlatformAlertDialog *>(QStringLiteral("imageSourceSheet"));
    QVERIFY(sheet && sheet->isOpen());
    // The sheet widget reaches beyond its visible content, so a point near its corner counts as
    // outside.
    QTest::mouseClick(sheet, Qt::LeftButton, {}, QPoint(3, 3));
    QCOMPARE(pickerRuns, 0);

    // The picker cancelled.
    UiWindow::settle();
    field->pickAttachmentImage();
    // The search goes by name, so the first sheet has to be gone by now or findChild could return
    // the closed one; the settle call above is there for that.
    sheet = ui.window->findChild<PlatformAlertDialog *>(QStringLiteral("imageSourceSheet"));
    QVERIFY(sheet && sheet->isOpen());
    Q_EMIT sheet->findChild<TapArea *>(QStringLiteral("galleryRow"))->tapped();
    QCOMPARE(pickerRuns, 1);

    QVERIFY(!field->hasFile());
    QCOMPARE(picked.size(), 0);
    QCOMPARE(removed.size(), 0);
}

// The tapped row decides which source the picker is asked for. The path handed to done becomes the
// field's file as it is, not a copy, and imagePicked reports it once.
void ImageStoreTest::pickedImageIsShownAndReported() {
    UiWindow ui;
    auto *field = new ImageAttachmentField(QStringLiteral("تصویر ضمیمه"), true, ui.page);
    field->show();
    QSignalSpy picked(field, &ImageAttachmentField::imagePicked);
    const std::optional<QString> file = saveAsPickedJpeg(QImage(20, 20, QImage::Format_RGB32));
    QVERIFY(file);
    // Starts as the other value, so the comparison with camera below proves that the picker was
    // told the source.
    ImageSource asked = ImageSource::gallery;
    setImageSourcePicker([&](QWidget *, ImageSource source, PickedImageHandler done) {
        asked = source;
        done(file);
    });
    // The presence is read while pickAttachmentImage builds the sheet, so the forced value can be
    // withdrawn right after that call, before a failing check could return and leave it set.
    setCameraPresence(true);
    field->pickAttachmentImage();
    setCameraPresence(std::nullopt);
    auto *sheet = ui.window->findChild<PlatformAlertDialog *>(QStringLiteral("imageSourceSheet"));
    QVERIFY(sheet);
    QTest::mouseClick(sheet->findChild<TapArea *>(QStringLiteral("cameraRow")), Qt::LeftButton);
    QCOMPARE(asked, ImageSource::camera);
    QVERIFY(field->hasFile());
    QCOMPARE(field->file(), *file);
    QCOMPARE(picked.size(), 1);
    QCOMPARE(picked.first().first().toString(), *file);
    QFile::remove(*file);
}

void ImageStoreTest::cameraIsOfferedOnlyWhereThereIsOne_data() {
    QTest::addColumn<bool>("camera");
    QTest::newRow("a camera") << true;
    QTest::newRow("no camera") << false;
}

// The source question has the camera row only on a machine with a camera;
// the gallery row always.
void ImageStoreTest::cameraIsOfferedOnlyWhereThereIsOne() {
    QFETCH(bool, camera);
    UiWindow ui;
    auto *field = new ImageAttachmentField(QStringLiteral("تصویر ضمیمه"), true, ui.page);
    field->show();
    setCameraPresence(camera);
    field->pickAttachmentImage();
    setCameraPresence(std::nullopt);
    auto *sheet = ui.window->findChild<PlatformAlertDialog *>(QStringLiteral("imageSourceSheet"));
    QVERIFY(sheet && sheet->isOpen());
    // Compared in both directions: a row shown without a camera fails just as a missing row does
    // with one.
    QCOMPARE(sheet->findChild<TapArea *>(QStringLiteral("cameraRow")) != nullptr, camera);
    QVERIFY(sheet->findChild<TapArea *>(QStringLiteral("galleryRow")));
}

// The call that asks an empty field for a source opens the preview on a field that has an image.
// The counting picker is there to show that it is not run.
void ImageStoreTest::shownImageOpensThePreviewAndCanBeRemoved() {
    const QString path = QDir(m_env->documentsFolder()).filePath(QStringLiteral("shown.jpg"));
    writeFile(path, pngBytes());
    UiWindow ui;
    auto *field = new ImageAttachmentField(QStringLiteral("تصویر ضمیمه"), true, ui.page);
    field->setAttachedImage(QStringLiteral("shown"), QStringLiteral(".jpg"));
    field->show();
    QVERIFY(field->hasFile());
    int pickerRuns = 0;
    setImageSourcePicker([&pickerRuns](QWidget *, ImageSource, PickedImageHandler done) {
        ++pickerRuns;
        done(std::nullopt);
    });

    field->pickAttachmentImage();
    QVERIFY(ui.window->findChild<ImagePreviewDialog *>());
    QVERIFY(!ui.window->findChild<PlatformAlertDialog *>(QStringLiteral("imageSourceSheet")));
    QCOMPARE(pickerRuns, 0);
    ui.window->findChild<ImagePreviewDialog *>()->close();
    UiWindow::settle();

    QSignalSpy removed(field, &ImageAttachmentField::imageRemoved);
    // The button follows the file: visible while there is one, hidden again after the removal.
    QVERIFY(field->removeButton()->isVisible());
    QTest::mouseClick(field->removeButton(), Qt::LeftButton);
    QCOMPARE(removed.size(), 1);
    QVERIFY(!field->hasFile());
    QVERIFY(!field->removeButton()->isVisible());
    QVERIFY(QFileInfo::exists(path));  // the field does not delete the record's copy
}

// Widgets need a QApplication, which this macro creates before it runs the slots. The moc include
// comes after it because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(ImageStoreTest)
#include "tst_imagestore.moc"
