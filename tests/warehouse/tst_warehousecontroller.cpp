// WarehouseController against the stand-in server: the search, the checks
// of the commodity forms and of the stock in/out sheet, the exact requests
// they send, the movement list's order, deletions, and what each change
// and read hands to the ledger.

#include "core/ServiceRegistry.h"
#include "core/records/FindById.h"
#include "core/storage/ImageStore.h"
#include "home/data/LedgerController.h"
#include "home/data/UserRepository.h"
#include "support/Await.h"
#include "support/StateRecorder.h"
#include "support/TestEnvironment.h"
#include "warehouse/WarehouseController.h"
#include "warehouse/WarehouseInput.h"
#include "WarehouseFixture.h"

#include <QFile>
#include <QImage>
#include <QTest>

using OptText = std::optional<QString>;
// Lets a QVariant carry the optional text, which the test tables need for their columns. The macro
// specialises a Qt template, so it has to stand at global scope, outside the unnamed namespaces
// below.
Q_DECLARE_METATYPE(OptText)

namespace {

// One value per change that is reported to the ledger. In answersReachTheLedger() it picks the
// HTTP verb, the path, the event to send and the result to expect, so a new value needs an entry
// in each of those places.
enum class Kind { create, edit, remove, movementAdd, movementRemove };

}  // namespace

// The unnamed namespace is closed just before this line because the macro needs global scope. Kind
// is still found here, since names in an unnamed namespace are visible in the scope around it.
Q_DECLARE_METATYPE(Kind)

namespace {

// Keeps two cases of a form field apart: opt(nullptr) gives no value at all, while opt("") gives a
// value that is an empty text. The literal is read as UTF-8, so Persian digits survive.
OptText opt(const char *text) {
    return text ? OptText(QString::fromUtf8(text)) : std::nullopt;
}

// Builds a record in memory without asking the server, for the search test. The id is simply the
// name, so names have to differ if the ids are to differ.
std::shared_ptr<Commodity> commodity(const QString &name, double amount, const QString &description = {}) {
    auto record = std::make_shared<Commodity>();
    record->id = name;
    record->name = name;
    record->amount = amount;
    record->description = description;
    return record;
}

}  // namespace

class WarehouseControllerTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestEnvironment> env;
    // Not owned here. init() sets it anew for each run and cleanup() leaves it alone, so it must
    // not be read between runs.
    DevUser *user = nullptr;
    std::shared_ptr<WarehouseController> controller;
    // Collects the states emitted since init(). Tests rely on it starting empty when they read
    // front(), at(1) or count().
    std::unique_ptr<StateRecorder<WarehouseController>> states;

    DevServer &server() { return env->server(); }

    // Asks the registry on each call instead of keeping a member, so no run holds on to the ledger
    // of an earlier one.
    std::shared_ptr<LedgerController> ledger() { return serviceRegistry().get<LedgerController>(); }

    // The ledger holds the user record as the server has it now.
    void giveLedgerTheRecord() {
        // This QVERIFY returns from the helper alone. If the read fails, the ledger gets no record
        // and the calling test runs on with the failure noted, so callers that need a held record
        // check for it themselves.
        UserResult loaded = awaitTask(serviceRegistry().get<UserRepository>()->getUser());
        QVERIFY(loaded.isSuccess());
        ledger()->setUser(loaded.value());
    }

    // Gives the ledger's own object, not a copy, so a test can see changes the ledger makes to it.
    // Null comes back when there is no user, when the user has no warehouse, or when the id is not
    // in the list; the delete case of answersReachTheLedger() depends on that last one.
    std::shared_ptr<Commodity> heldCommodity(const QString &id) {
        const auto &held = ledger()->user();
        return held && held->wareHouse ? findById(held->wareHouse->commodities, id) : nullptr;
    }

    // Writes a real JPEG next to the documents folder, not inside it, and returns its path. Each
    // call overwrites the same file.
    QString pickedImage() {
        const QString path = env->documentsFolder() + QStringLiteral("/../picked.jpg");
        QImage image(8, 8, QImage::Format_RGB32);
        // A new QImage of this kind has undefined pixels, so it is filled before saving to give
        // the file a known content.
        image.fill(Qt::red);
        image.save(path, "JPG");
        return path;
    }

private Q_SLOTS:
    // QtTest calls this before every table row, not once per test, so rows share no server data or
    // states. The order matters: the environment comes first, then the signed-in user, then the
    // controller, and the recorder last because it attaches to the controller.
    void init() {
        env = std::make_unique<TestEnvironment>();
        user = &env->signIn();
        controller = makeController<WarehouseController>();
        states = std::make_unique<StateRecorder<WarehouseController>>(controller);
    }
    // Takes things down in the reverse order of init(): the recorder lets go of the controller
    // before the controller is released, and the environment with its server goes last.
    void cleanup() {
        states.reset();
        controller.reset();
        env.reset();
    }

    // ---- search ----

    void search_data() {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("found");
        // These names must stay in the order of the list built in search(), because the result is
        // compared with its order included.
        const QStringList all{QStringLiteral("سیب"), QStringLiteral("موز"), QStringLiteral("سیب زمینی")};
        QTest::newRow("empty keeps the list") << QString() << all;
        QTest::newRow("blank keeps the list") << QStringLiteral("   ") << all;
        // The Persian digit has to match a stock held as a number: 12.0 and 2.5 both contain a 2,
        // while -3.0 does not.
        QTest::newRow("persian two in the stock") << QStringLiteral("۲") << QStringList{all[0], all[1]};
        // The stock is matched as text with its fraction written out. "12.0" and "-3.0" contain a
        // 0 and "2.5" does not, so a whole stock printed as plain "12" would break this row.
        QTest::newRow("zero finds whole stocks") << QStringLiteral("0") << QStringList{all[0], all[2]};
        QTest::newRow("description") << QStringLiteral("قرمز") << QStringList{all[0]};
        // With the space kept, only the two-word name contains the query. If the query were
        // trimmed, the first name would match as well. A query of nothing but spaces is a
        // different case and keeps the whole list, as the row above shows.
        QTest::newRow("trailing space is not trimmed") << QStringLiteral("سیب ") << QStringList{all[2]};
        QTest::newRow("nothing") << QStringLiteral("گلابی") << QStringList{};
    }
    void search() {
        QFETCH(QString, query);
        QFETCH(QStringList, found);
        const CommodityList list{commodity(QStringLiteral("سیب"), 12.0, QStringLiteral("قرمز")),
                                 commodity(QStringLiteral("موز"), 2.5), commodity(QStringLiteral("سیب زمینی"), -3.0)};
        // The list to search travels in the event itself, so this test needs neither stored
        // commodities nor a record in the ledger.
        controller->add<WarehouseSearchEvent>(query, list);
        QVERIFY(states->waitFor<WarehouseSearchResultState>());
        QStringList names;
        for (const auto &kept : states->last<WarehouseSearchResultState>()->commodities)
            names << kept->name;
        QCOMPARE(names, found);
    }

    void initialStockToggle_data() {
        QTest::addColumn<QString>("unit");
        QTest::addColumn<bool>("ticked");
        QTest::addColumn<QString>("expected");
        // A unit of spaces counts as missing, and that is reported even though the box is ticked.
        // The words in the last column are the test's own labels for the three outcomes, not texts
        // from the controller.
        QTest::newRow("no unit") << QStringLiteral("  ") << true << QStringLiteral("missing");
        QTest::newRow("ticked") << QStringLiteral("کیلو") << true << QStringLiteral("shown");
        QTest::newRow("cleared") << QStringLiteral("کیلو") << false << QStringLiteral("hidden");
    }
    void initialStockToggle() {
        QFETCH(QString, unit);
        QFETCH(bool, ticked);
        QFETCH(QString, expected);
        controller->add<WarehouseInitialStockToggledEvent>(unit, ticked);
        // One state is enough here, since the toggle is answered directly with its outcome and no
        // loading state comes before it.
        QVERIFY(states->waitForCount(1));
        const auto &state = states->states().front();
        if (expected == QLatin1String("missing"))
            QCOMPARE(stateAs<WarehouseUnitMissingState>(state)->message, QStringLiteral("واحد را وارد کنید"));
        else if (expected == QLatin1String("shown"))
            QCOMPARE(stateAs<WarehouseInitialStockShownState>(state)->unit, unit);
        else
            QVERIFY(stateAs<WarehouseInitialStockHiddenState>(state));
    }

    // ---- create ----

    void createSendsTheForm_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<OptText>("description");
        QTest::addColumn<OptText>("sell");
        QTest::addColumn<OptText>("buy");
        QTest::addColumn<OptText>("quantity");
        // The order must match the keys list in createSendsTheForm(), which pairs the two by
        // index.
        QTest::addColumn<QStringList>("sent");  // name, description, unit, amount, sellPrice, buyPrice
        QTest::addColumn<double>("stock");
        // Covers digit conversion and grouping together. "۱,۲۵۰.۵" loses its comma, keeps its
        // point and goes out as "1250.5", while the sell price "۱۲,۰۰۰" becomes "12000". The buy
        // price that was not given is sent as an empty field.
        QTest::newRow("opening stock in persian digits")
            << QStringLiteral("پارچه") << QStringLiteral("متر") << opt(nullptr) << opt("۱۲,۰۰۰") << opt(nullptr)
            << opt("۱,۲۵۰.۵")
            << QStringList{QStringLiteral("پارچه"), QString(), QStringLiteral("متر"), QStringLiteral("1250.5"),
                           QStringLiteral("12000"), QString()}
            << 1250.5;
        // A quantity of "5" goes out as "5.0", but the price "1000" keeps its whole form. The
        // description and sell price are present but empty here, and they are sent just like
        // values that were not given.
        QTest::newRow("whole quantity goes with a fraction")
            << QStringLiteral("پیچ") << QStringLiteral("عدد") << opt("") << opt("") << opt("1000") << opt("5")
            << QStringList{QStringLiteral("پیچ"), QString(), QStringLiteral("عدد"), QStringLiteral("5.0"), QString(),
                           QStringLiteral("1000")}
            << 5.0;
        // Name and description lose their outer spaces, while the unit keeps them. A quantity of
        // two spaces is treated as not given: the amount field goes out empty and the created
        // commodity has a stock of 0.0.
        QTest::newRow("trimmed name and description, unit as typed")
            << QStringLiteral("  مهره  ") << QStringLiteral(" عدد ") << opt(" فولادی ") << opt(nullptr)
            << opt(nullptr) << opt("  ")
            << QStringList{QStringLiteral("مهره"), QStringLiteral("فولادی"), QStringLiteral(" عدد "), QString(),
                           QString(), QString()}
            << 0.0;
    }
    void createSendsTheForm() {
        QFETCH(QString, name);
        QFETCH(QString, unit);
        QFETCH(OptText, description);
        QFETCH(OptText, sell);
        QFETCH(OptText, buy);
        QFETCH(OptText, quantity);
        QFETCH(QStringList, sent);
        QFETCH(double, stock);
        // The event takes the buy price before the sell price, the other way round from the
        // table's columns. Both have the same type, so swapping them would still compile.
        controller->add<WarehouseCommodityCreateEvent>(name, unit, std::nullopt, description, buy, sell, quantity);
        QVERIFY(states->waitFor<WarehouseCommodityCreatedState>());
        // A valid form shows the busy state before the result. createRefuses() checks the opposite
        // for a form that is turned down.
        QVERIFY(stateAs<WarehouseLoadingState>(states->states().front()));
        const auto &result = states->last<WarehouseCommodityCreatedState>()->result;
        // The error text is read only on failure, so the message argument does not ask a
        // successful result for an error.
        QVERIFY2(result.isSuccess(), qPrintable(result.isFailure() ? result.error() : QString()));
        QCOMPARE(result.value()->amount, stock);

        const SentForm form = sentForm(server().requestsTo(QStringLiteral("POST"), QStringLiteral("commodity")).first());
        // The list is compared whole, so the fields have to keep this order and none may be left
        // out, even when its value is empty.
        QCOMPARE(form.names(), (QStringList{QStringLiteral("image"), QStringLiteral("name"), QStringLiteral("description"),
                                            QStringLiteral("unit"), QStringLiteral("amount"),
                                            QStringLiteral("sellPrice"), QStringLiteral("buyPrice")}));
        // Without a picked image the field is still sent, as an empty text.
        QCOMPARE(form.value(QStringLiteral("image")), QString());
        const QStringList keys{QStringLiteral("name"), QStringLiteral("description"), QStringLiteral("unit"),
                               QStringLiteral("amount"), QStringLiteral("sellPrice"), QStringLiteral("buyPrice")};
        for (int i = 0; i < keys.size(); ++i)
            QCOMPARE(form.value(keys[i]), sent[i]);
    }

    void createRefuses_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<OptText>("sell");
        QTest::addColumn<OptText>("buy");
        QTest::addColumn<OptText>("quantity");
        QTest::addColumn<QString>("message");
        // Name and unit are both missing here, yet the message is about the name, which fixes the
        // order of the checks.
        QTest::newRow("blank name, no unit") << QStringLiteral("  ") << QString() << opt(nullptr) << opt(nullptr)
                                             << opt(nullptr) << QStringLiteral("نام کالا را وارد کنید");
        QTest::newRow("unit of spaces") << QStringLiteral("پیچ") << QStringLiteral("   ") << opt(nullptr)
                                        << opt(nullptr) << opt(nullptr) << QStringLiteral("واحد را وارد کنید");
        QTest::newRow("letters in the sell price") << QStringLiteral("پیچ") << QStringLiteral("عدد") << opt("12abc")
                                                   << opt(nullptr) << opt(nullptr) << QStringLiteral("مبلغ معتبر نیست");
        // A plain number conversion would read "1e3" as 1000, so this row makes sure that only
        // ordinary written numbers pass. The quantity is valid, which leaves the price as the sole
        // reason for the refusal.
        QTest::newRow("exponent in the buy price") << QStringLiteral("پیچ") << QStringLiteral("عدد") << opt(nullptr)
                                                   << opt("1e3") << opt("2") << QStringLiteral("مبلغ معتبر نیست");
        // Common number parsers accept "nan" as a value. It must be refused, and with the
        // quantity's message, which differs from the one for prices.
        QTest::newRow("nan quantity") << QStringLiteral("پیچ") << QStringLiteral("عدد") << opt(nullptr)
                                      << opt(nullptr) << opt("nan") << QStringLiteral("مقدار معتبر نیست");
    }
    void createRefuses() {
        QFETCH(QString, name);
        QFETCH(QString, unit);
        QFETCH(OptText, sell);
        QFETCH(OptText, buy);
        QFETCH(OptText, quantity);
        QFETCH(QString, message);
        controller->add<WarehouseCommodityCreateEvent>(name, unit, std::nullopt, std::nullopt, buy, sell, quantity);
        QVERIFY(states->waitFor<WarehouseCommodityCreateInvalidState>());
        QCOMPARE(states->last<WarehouseCommodityCreateInvalidState>()->message, message);
        // The refusal is the only state: the form is checked before any busy state is shown.
        // addMovement() expects the opposite order for stock movements.
        QCOMPARE(states->count(), 1);
        QVERIFY(server().requestsTo(QStringLiteral("POST"), QStringLiteral("commodity")).isEmpty());
    }

    void createFailures_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("serverMessage");
        QTest::addColumn<QString>("shown");
        // The answer's body is an empty object, so the text shown has to come from the status 409
        // alone. In the next row the server sends a text and that one is passed on unchanged.
        QTest::newRow("name in use, no message")
            << 409 << QString() << QStringLiteral("کالایی با این نام قبلا ثبت شده، نام دیگری انتخاب کنید");
        QTest::newRow("server's own message") << 400 << QStringLiteral("پیام سرور") << QStringLiteral("پیام سرور");
    }
    void createFailures() {
        QFETCH(int, status);
        QFETCH(QString, serverMessage);
        QFETCH(QString, shown);
        // The failure has to be set up before the event is added, or the request could be answered
        // normally first.
        server().failNext(QStringLiteral("POST"), QStringLiteral("commodity"),
                          serverMessage.isEmpty() ? DevResponse::json(QJsonObject{}, status)
                                                  : DevResponse::message(status, serverMessage));
        // Name and unit are filled in so that the form passes its own checks and the request
        // really reaches the prepared failure.
        controller->add<WarehouseCommodityCreateEvent>(QStringLiteral("پیچ"), QStringLiteral("عدد"), std::nullopt,
                                                       std::nullopt, std::nullopt, std::nullopt, std::nullopt);
        // A refused request ends in the same state type as a successful one; only the result
        // inside tells them apart. The invalid state is kept for forms that were never sent.
        QVERIFY(states->waitFor<WarehouseCommodityCreatedState>());
        const auto &result = states->last<WarehouseCommodityCreatedState>()->result;
        QVERIFY(result.isFailure());
        QCOMPARE(result.error(), shown);
    }

    void createUploadsAndKeepsThePickedImage() {
        const QString picked = pickedImage();
        controller->add<WarehouseCommodityCreateEvent>(QStringLiteral("پیچ"), QStringLiteral("عدد"), picked,
                                                       std::nullopt, std::nullopt, std::nullopt, std::nullopt);
        QVERIFY(states->waitFor<WarehouseCommodityCreatedState>());
        const auto &result = states->last<WarehouseCommodityCreatedState>()->result;
        QVERIFY(result.isSuccess());
        // Checked before the id is dereferenced further down, so an answer without an image id
        // fails here with a clear message.
        QVERIFY(result.value()->imageId);
        const SentForm form = sentForm(server().requestsTo(QStringLiteral("POST"), QStringLiteral("commodity")).first());
        // With a picked image the field goes out as a file part, unlike the empty text field that
        // createSendsTheForm() sees.
        QCOMPARE(form.fileParts, QStringList{QStringLiteral("image")});
        QCOMPARE(form.fileContentType, QByteArray("image/jpg"));
        // The local copy is looked up by the id in the server's answer, not by the name of the
        // picked file, so it can only be stored after the upload has succeeded.
        const auto local = findLocalImage(*result.value()->imageId, QStringLiteral(".jpg"));
        QVERIFY(local && QFile::exists(*local));
    }

    // ---- edit ----

    void edit_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("sell");
        QTest::addColumn<bool>("newImage");
        QTest::addColumn<QString>("outcome");    // "unchanged", a message, or "sent"
        QTest::addColumn<QString>("sentPrice");
        // Compares by value, not by spelling: the stored price is 1500 and "۱,۵۰۰" reads as the
        // same number, so nothing is sent.
        QTest::newRow("untouched form") << QStringLiteral("پیچ") << QStringLiteral("عدد") << QStringLiteral("فولادی")
                                        << QStringLiteral("۱,۵۰۰") << false << QStringLiteral("unchanged") << QString();
        QTest::newRow("price retyped in latin") << QStringLiteral("پیچ") << QStringLiteral("عدد")
                                                << QStringLiteral("فولادی") << QStringLiteral("1500") << false
                                                << QStringLiteral("unchanged") << QString();
        // Outer spaces are ignored when deciding whether something changed, in the unit as well as
        // in the name and description.
        QTest::newRow("spaces around the texts") << QStringLiteral(" پیچ ") << QStringLiteral("عدد ")
                                                 << QStringLiteral(" فولادی") << QStringLiteral("۱,۵۰۰") << false
                                                 << QStringLiteral("unchanged") << QString();
        QTest::newRow("new price") << QStringLiteral("پیچ") << QStringLiteral("عدد") << QStringLiteral("فولادی")
                                   << QStringLiteral("۲,۰۰۰") << false << QStringLiteral("sent") << QStringLiteral("2000");
        // Clearing the price is a change of its own and goes out as an empty field. It must not be
        // taken for an untouched or invalid price.
        QTest::newRow("price emptied") << QStringLiteral("پیچ") << QStringLiteral("عدد") << QStringLiteral("فولادی")
                                       << QString() << false << QStringLiteral("sent") << QString();
        // No text differs, so the image alone has to count as a change. The rest of the form is
        // sent along with it, including the old price as "1500".
        QTest::newRow("new image alone") << QStringLiteral("پیچ") << QStringLiteral("عدد") << QStringLiteral("فولادی")
                                         << QStringLiteral("۱,۵۰۰") << true << QStringLiteral("sent")
                                         << QStringLiteral("1500");
        QTest::newRow("letters in the price") << QStringLiteral("پیچ") << QStringLiteral("عدد")
                                              << QStringLiteral("فولادی") << QStringLiteral("۱۲الف") << false
                                              << QStringLiteral("مبلغ معتبر نیست") << QString();
        QTest::newRow("blank unit") << QStringLiteral("پیچ") << QStringLiteral("  ") << QStringLiteral("فولادی")
                                    << QStringLiteral("۱,۵۰۰") << false << QStringLiteral("واحد را وارد کنید")
                                    << QString();
        // The wording for a missing name is shorter than the one the create form uses, so the two
        // messages cannot be swapped.
        QTest::newRow("blank name") << QStringLiteral("   ") << QStringLiteral("عدد") << QStringLiteral("فولادی")
                                    << QStringLiteral("۱,۵۰۰") << false << QStringLiteral("نام را وارد کنید")
                                    << QString();
    }
    void edit() {
        QFETCH(QString, name);
        QFETCH(QString, unit);
        QFETCH(QString, description);
        QFETCH(QString, sell);
        QFETCH(bool, newImage);
        QFETCH(QString, outcome);
        QFETCH(QString, sentPrice);
        const QString id = storeCommodity(server(), user->id,
                                          {QStringLiteral("پیچ"), 4, 900, 1500, QStringLiteral("عدد"),
                                           QStringLiteral("فولادی")});
        // Read back from the server so that the event gets a full record with its real id. This
        // record is what the controller compares the form with.
        const auto stored = commodityRecord(server(), user->id, id);
        // The image file is written only for the row that needs it; the other rows pass no picked
        // image, along with the image id already stored.
        controller->add<WarehouseCommodityEditEvent>(name, unit, description, sell, stored,
                                                     newImage ? OptText(pickedImage()) : std::nullopt, stored->imageId);
        // The first state already decides the unchanged and invalid rows, as no busy state comes
        // before those two. The rows that are sent wait again further down for the final state.
        QVERIFY(states->waitForCount(1));
        // A lambda, so the server's list is read at the moment of each check. A list taken here
        // could miss a request that is still on its way.
        const auto requests = [&] { return server().requestsTo(QStringLiteral("PATCH"), QStringLiteral("commodity")); };
        if (outcome == QLatin1String("unchanged")) {
            QVERIFY(stateAs<WarehouseCommodityUnchangedState>(states->states().front()));
            QVERIFY(requests().isEmpty());
            return;
        }
        if (outcome != QLatin1String("sent")) {
            QCOMPARE(stateAs<WarehouseCommodityEditInvalidState>(states->states().front())->message, outcome);
            QVERIFY(requests().isEmpty());
            return;
        }
        QVERIFY(states->waitFor<WarehouseCommodityEditedState>());
        QVERIFY(states->last<WarehouseCommodityEditedState>()->result.isSuccess());
        const DevRequest request = requests().first();
        QCOMPARE(request.query.queryItemValue(QStringLiteral("id")), id);
        const SentForm form = sentForm(request);
        // There is no buyPrice field in an edit, unlike in a create, so an edit cannot touch it.
        QCOMPARE(form.names(), (QStringList{QStringLiteral("image"), QStringLiteral("name"), QStringLiteral("description"),
                                            QStringLiteral("unit"), QStringLiteral("amount"),
                                            QStringLiteral("sellPrice")}));
        QCOMPARE(form.value(QStringLiteral("name")), name.trimmed());
        // The amount goes out empty although the commodity has a stock of 4. The last check of
        // this test shows that the server then leaves the 4 alone.
        QCOMPARE(form.value(QStringLiteral("amount")), QString());
        QCOMPARE(form.value(QStringLiteral("sellPrice")), sentPrice);
        // The image field is in the list of names either way; it is a file part only when a new
        // image was picked.
        QCOMPARE(form.fileParts.size(), newImage ? 1 : 0);
        // The stock and the buy price stay the movements' business.
        QCOMPARE(serverCommodity(server(), user->id, id).value(QLatin1String("amount")).toDouble(), 4.0);
    }

    // ---- stock movements ----

    void addMovement_data() {
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("message");
        // Kept as bytes because reading the JSON back would turn "2" and "2.0" into the same
        // number and hide how the amount was written.
        QTest::addColumn<QByteArray>("sentAmount");  // as written in the JSON body
        QTest::addColumn<qint64>("sentPrice");
        // With both fields empty the price's message wins, so the price is checked before the
        // quantity.
        QTest::newRow("both empty") << QString() << QString() << QStringLiteral("قیمت را وارد کنید") << QByteArray()
                                    << qint64(0);
        QTest::newRow("price zero") << QStringLiteral("2") << QStringLiteral("0") << QStringLiteral("مبلغ معتبر نیست")
                                    << QByteArray() << qint64(0);
        QTest::newRow("price with letters") << QStringLiteral("2") << QStringLiteral("inf")
                                            << QStringLiteral("مبلغ معتبر نیست") << QByteArray() << qint64(0);
        QTest::newRow("quantity empty") << QString() << QStringLiteral("100") << QStringLiteral("مقدار را وارد کنید")
                                        << QByteArray() << qint64(0);
        // "0.0" is a readable number but moves nothing, so it gets the message for an invalid
        // quantity, not the one for an empty field.
        QTest::newRow("quantity zero") << QStringLiteral("0.0") << QStringLiteral("100")
                                       << QStringLiteral("مقدار معتبر نیست") << QByteArray() << qint64(0);
        QTest::newRow("quantity exponent") << QStringLiteral("1e2") << QStringLiteral("100")
                                           << QStringLiteral("مقدار معتبر نیست") << QByteArray() << qint64(0);
        // A "." in a price is refused, never dropped (12.5 was sent as 125).
        QTest::newRow("price with a point") << QStringLiteral("2") << QStringLiteral("12.5")
                                            << QStringLiteral("مبلغ معتبر نیست") << QByteArray() << qint64(0);
        QTest::newRow("real quantity in persian") << QStringLiteral("۱.۵") << QStringLiteral("۱۰,۰۰۰") << QString()
                                                  << QByteArray("1.5") << qint64(10000);
        // A negative quantity is allowed, while zero is not. It is written as "-2" without a
        // fraction, unlike the create form, where 5 becomes "5.0".
        QTest::newRow("negative quantity") << QStringLiteral("-2") << QStringLiteral("100") << QString()
                                           << QByteArray("-2") << qint64(100);
    }
    void addMovement() {
        QFETCH(QString, quantity);
        QFETCH(QString, price);
        QFETCH(QString, message);
        QFETCH(QByteArray, sentAmount);
        QFETCH(qint64, sentPrice);
        const QString id = storeCommodity(server(), user->id, {QStringLiteral("پیچ"), 2});
        const auto stored = commodityRecord(server(), user->id, id);
        controller->add<WarehouseIOAddEvent>(quantity, price, QStringLiteral(" شرح "), stored, WarehouseIOType::income);
        // Two states are expected in every row: the busy state and then either the refusal or the
        // result.
        QVERIFY(states->waitForCount(2));
        // Busy first, already while the input is checked.
        QVERIFY(stateAs<WarehouseLoadingState>(states->states().front()));
        const auto requests = server().requestsTo(QStringLiteral("POST"), QStringLiteral("warehouse/io"));
        if (!message.isEmpty()) {
            QCOMPARE(stateAs<WarehouseIOInvalidState>(states->states().at(1))->message, message);
            QVERIFY(requests.isEmpty());
            return;
        }
        // The pointer is checked before use because a state of another type would give null here.
        const auto *added = stateAs<WarehouseIOAddedState>(states->states().at(1));
        QVERIFY(added);
        QVERIFY(added->result.isSuccess());
        QCOMPARE(added->commodityId, id);
        const QByteArray body = requests.first().body;
        // The comma after the number pins its end: "1.5," would not match an amount written as
        // 1.50. It also means that the amount may not be the last key of the object.
        QVERIFY2(body.contains("\"amount\":" + sentAmount + ","), body.constData());
        const QJsonObject json = requests.first().json();
        QCOMPARE(json.value(QLatin1String("price")).toInteger(), sentPrice);
        QCOMPARE(json.value(QLatin1String("type")).toString(), QStringLiteral("in"));
        QCOMPARE(json.value(QLatin1String("commodity")).toString(), id);
        QCOMPARE(json.value(QLatin1String("description")).toString(), QStringLiteral("شرح"));
        // The stand-in moved the stock as the ledger will.
        const QJsonObject after = serverCommodity(server(), user->id, id);
        // The stock starts at 2, so 1.5 gives 3.5 and -2 gives 0. The price of the incoming
        // movement also becomes the commodity's buy price, 10000 in the first of these rows.
        QCOMPARE(after.value(QLatin1String("amount")).toDouble(), 2 + sentAmount.toDouble());
        QCOMPARE(after.value(QLatin1String("buyPrice")).toInteger(), sentPrice);
    }

    void movementListArrivesNewestFirst() {
        const QString id = storeCommodity(server(), user->id, {QStringLiteral("پیچ"), 2});
        // A second commodity with a movement of its own shows that the list is limited to the one
        // asked for.
        const QString other = storeCommodity(server(), user->id, {QStringLiteral("مهره"), 2});
        const QDateTime start = QDateTime::currentDateTime().addDays(-3);
        QStringList stored;
        // The movements are stored oldest first, three, two and one days ago, so stored[2] is the
        // newest and the expected list is the reverse of the order of storing.
        for (int day = 0; day < 3; ++day)
            stored << storeMovement(server(), user->id, id, 1, 100, QStringLiteral("in"), start.addDays(day));
        storeMovement(server(), user->id, other, 1, 100, QStringLiteral("in"), start);
        // Must come before the load: the ledger needs the user's record with this commodity in it
        // to have somewhere to put the movements it is handed.
        giveLedgerTheRecord();
        controller->add<WarehouseIOListLoadEvent>(id);
        QVERIFY(states->waitFor<WarehouseIOListLoadedState>());
        const auto *loaded = states->last<WarehouseIOListLoadedState>();
        QCOMPARE(loaded->commodityId, id);
        QVERIFY(loaded->result.isSuccess());
        QStringList ids;
        for (const auto &movement : loaded->result.value())
            ids << movement->id;
        QCOMPARE(ids, (QStringList{stored[2], stored[1], stored[0]}));
        // The ledger took the read: the state hands back its own objects.
        const auto held = heldCommodity(id);
        QVERIFY(held && held->movements);
        // The elements are pointers, so this holds only if both lists point to the same objects.
        // Equal copies would fail.
        QCOMPARE(loaded->result.value(), *held->movements);
        QCOMPARE(server().requestsTo(QStringLiteral("GET"), QStringLiteral("warehouse/io")).first().query.queryItemValue(
                     QStringLiteral("id")),
                 id);
    }

    void deletes_data() {
        QTest::addColumn<bool>("movement");
        QTest::addColumn<bool>("fails");
        QTest::newRow("movement") << true << false;
        QTest::newRow("movement refused") << true << true;
        QTest::newRow("commodity") << false << false;
        QTest::newRow("commodity refused") << false << true;
    }
    void deletes() {
        QFETCH(bool, movement);
        QFETCH(bool, fails);
        // Storing a movement through the fixture does not change the stock: it stays 3.5, and only
        // deleting the movement takes its 1.5 off again.
        const QString id = storeCommodity(server(), user->id, {QStringLiteral("پیچ"), 3.5, 100});
        const QString movementId = storeMovement(server(), user->id, id, 1.5, 100, QStringLiteral("in"),
                                                 QDateTime::currentDateTime());
        const QString path = movement ? QStringLiteral("warehouse/io") : QStringLiteral("commodity");
        if (fails)
            server().failNext(QStringLiteral("DELETE"), path, DevResponse::json(QJsonObject{}, 500));
        if (movement)
            controller->add<WarehouseIODeleteEvent>(id, movementId);
        else
            controller->add<WarehouseCommodityDeleteEvent>(id);
        QVERIFY(states->waitForCount(2));
        QVERIFY(stateAs<WarehouseLoadingState>(states->states().front()));
        const DevRequest request = server().requestsTo(QStringLiteral("DELETE"), path).first();
        if (movement) {
            QCOMPARE(request.query.queryItemValue(QStringLiteral("id")), movementId);
            // The movement's id goes in the query and the commodity's id in the body, even though
            // this is a DELETE.
            QCOMPARE(request.json(), (QJsonObject{{QStringLiteral("commodity"), id}}));
            const auto *deleted = stateAs<WarehouseIODeletedState>(states->states().at(1));
            QVERIFY(deleted);
            QCOMPARE(deleted->commodityId, id);
            QCOMPARE(deleted->result.isFailure(), fails);
            if (fails) {
                // A status 500 with an empty body gives no text to show, so the general message
                // for an unknown error is expected.
                QCOMPARE(deleted->result.error(), QStringLiteral("خطای نامشخص"));
                return;
            }
            QCOMPARE(deleted->result.value()->id, movementId);
            // Deleting an incoming movement undoes it: 3.5 - 1.5 = 2.0.
            QCOMPARE(serverCommodity(server(), user->id, id).value(QLatin1String("amount")).toDouble(), 2.0);
        } else {
            QCOMPARE(request.query.queryItemValue(QStringLiteral("id")), id);
            const auto *deleted = stateAs<WarehouseCommodityDeletedState>(states->states().at(1));
            QVERIFY(deleted);
            QCOMPARE(deleted->result.isFailure(), fails);
            if (fails) {
                QCOMPARE(deleted->result.error(), QStringLiteral("خطای نامشخص"));
                return;
            }
            QCOMPARE(deleted->result.value()->id, id);
            // An empty object stands for a commodity that the server no longer has.
            QVERIFY(serverCommodity(server(), user->id, id).isEmpty());
            // The only movement belonged to the deleted commodity, so the server's list must be
            // empty: deleting a commodity takes its movements with it.
            QVERIFY(server().state().stockMovements.isEmpty());
        }
    }

    // Every change is begun with the ledger under the request the form sent
    // and its answer handed in by the controller, success or failure: the
    // change ends, the state carries the form's id back, and a success
    // changes the ledger's record (no page is open).
    void answersReachTheLedger_data() {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<bool>("fails");
        const QList<std::pair<Kind, const char *>> kinds{{Kind::create, "create"},
                                                         {Kind::edit, "edit"},
                                                         {Kind::remove, "delete"},
                                                         {Kind::movementAdd, "movement add"},
                                                         {Kind::movementRemove, "movement delete"}};
        // Each kind gives two rows, one that succeeds and one that the server refuses, which makes
        // ten runs.
        for (const auto &[kind, name] : kinds) {
            QTest::addRow("%s", name) << kind << false;
            QTest::addRow("%s refused", name) << kind << true;
        }
    }
    void answersReachTheLedger() {
        QFETCH(Kind, kind);
        QFETCH(bool, fails);
        const QString id = storeCommodity(server(), user->id, {QStringLiteral("پیچ"), 3.5, 100, 150});
        const QString movementId = storeMovement(server(), user->id, id, 1.5, 100, QStringLiteral("in"),
                                                 QDateTime::currentDateTime());
        giveLedgerTheRecord();
        // Taken from the ledger, not read from the server, so the edit and the movement work on
        // the very object the ledger holds.
        const auto stored = heldCommodity(id);
        QVERIFY(stored);
        // Keeps the record as it is before the change. Later this same object is compared with the
        // ledger's and inspected for the result.
        const auto held = ledger()->user();
        // Obtained before the event and passed as its last argument. Its id must come back in the
        // final state, which is how an answer is matched to the change that was begun.
        const LedgerRequest request = ledger()->recordRequest();
        // Verb and path have to agree with the event sent in the switch below. If they did not,
        // the prepared failure would wait for a request that never comes and the refused row would
        // see a success.
        const QString verb = kind == Kind::create || kind == Kind::movementAdd ? QStringLiteral("POST")
                             : kind == Kind::edit                           ? QStringLiteral("PATCH")
                                                                            : QStringLiteral("DELETE");
        const QString path = kind == Kind::movementAdd || kind == Kind::movementRemove ? QStringLiteral("warehouse/io")
                                                                                       : QStringLiteral("commodity");
        if (fails)
            server().failNext(verb, path, DevResponse::message(400, QStringLiteral("رد شد")));
        quint64 answered = 0;
        switch (kind) {
        case Kind::create:
            controller->add<WarehouseCommodityCreateEvent>(QStringLiteral("مهره"), QStringLiteral("عدد"), std::nullopt,
                                                           std::nullopt, std::nullopt, OptText(QStringLiteral("80")),
                                                           std::nullopt, request);
            QVERIFY(states->waitFor<WarehouseCommodityCreatedState>());
            answered = states->last<WarehouseCommodityCreatedState>()->request.id;
            break;
        case Kind::edit:
            // The new name makes this a real change, so the form is sent. The price is the 150
            // already stored.
            controller->add<WarehouseCommodityEditEvent>(QStringLiteral("پیچ نو"), stored->unit, QString(),
                                                         QStringLiteral("150"), stored, std::nullopt, std::nullopt,
                                                         request);
            QVERIFY(states->waitFor<WarehouseCommodityEditedState>());
            answered = states->last<WarehouseCommodityEditedState>()->request.id;
            break;
        case Kind::remove:
            controller->add<WarehouseCommodityDeleteEvent>(id, request);
            QVERIFY(states->waitFor<WarehouseCommodityDeletedState>());
            answered = states->last<WarehouseCommodityDeletedState>()->request.id;
            break;
        case Kind::movementAdd:
            controller->add<WarehouseIOAddEvent>(QStringLiteral("2"), QStringLiteral("120"), QString(), stored,
                                                 WarehouseIOType::income, request);
            QVERIFY(states->waitFor<WarehouseIOAddedState>());
            answered = states->last<WarehouseIOAddedState>()->request.id;
            break;
        case Kind::movementRemove:
            controller->add<WarehouseIODeleteEvent>(id, movementId, request);
            QVERIFY(states->waitFor<WarehouseIODeletedState>());
            answered = states->last<WarehouseIODeletedState>()->request.id;
            break;
        }
        QCOMPARE(answered, request.id);
        // The ledger handles the answer in its turn.
        QTRY_VERIFY(!ledger()->hasChangesOut());
        // The ledger updates its record in place: after the answer it must still hold the same
        // object, not a replacement.
        QCOMPARE(ledger()->user(), held);
        const auto after = heldCommodity(id);
        if (fails) {
            // A refusal must leave no trace for any of the kinds: still one commodity, with the
            // old name and the stock of 3.5.
            QCOMPARE(held->wareHouse->commodities.size(), size_t(1));
            QVERIFY(after);
            QCOMPARE(after->name, QStringLiteral("پیچ"));
            QCOMPARE(after->amount, 3.5);
            return;
        }
        switch (kind) {
        case Kind::create:
            QCOMPARE(held->wareHouse->commodities.size(), size_t(2));
            // A new commodity is put at the front of the list, before the older ones.
            QCOMPARE(held->wareHouse->commodities.front()->name, QStringLiteral("مهره"));
            break;
        case Kind::edit:
            QCOMPARE(after->name, QStringLiteral("پیچ نو"));
            break;
        case Kind::remove:
            QVERIFY(!after);
            break;
        case Kind::movementAdd:
            // The incoming quantity of 2 is added to the ledger's stock: 3.5 + 2 = 5.5.
            QCOMPARE(after->amount, 5.5);
            break;
        case Kind::movementRemove:
            // The ledger takes the deleted movement's 1.5 off by the same rule the server follows:
            // 3.5 - 1.5 = 2.0.
            QCOMPARE(after->amount, 2.0);
            break;
        }
    }
};

// Supplies main() with an application object, whose event loop the waiting helpers need. The moc
// file is included after it because the Q_OBJECT class is defined in this source file and not in a
// header.
QTEST_MAIN(WarehouseControllerTest)
#include "tst_warehousecontroller.moc"
