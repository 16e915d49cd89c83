// Under the pseudo-language every text from the message table is in brackets, so a name that
// assistive technology reads without them came from somewhere else: a tr() text, a literal caption,
// English held by a view model. The walk covers every page and dialog of the window.
#include <QAccessible>
#include <QApplication>
#include <QRegularExpression>
#include <QSet>
#include <QtTest>
#include <filesystem>
#include <functional>
#include <memory>

#include "DownloadedTripsSupport.h"
#include "core/app/IniFile.h"
#include "core/app/LanguageId.h"
#include "core/app/LanguageResources.h"
#include "core/app/Messages.h"
#include "core/app/PseudoLanguage.h"
#include "core/base/TripEncodings.h"
#include "core/database/ReportQueries.h"
#include "core/device/CSerialPort.h"
#include "gui/app/COdrikDlg.h"
#include "gui/download/CGetTripEndDlg.h"
#include "gui/download/CGetTriplogDlg.h"
#include "gui/pages/CAddFuelEntryDlg.h"
#include "gui/pages/CDiagnosticInfoDlg.h"
#include "gui/pages/TripLogPage.h"
#include "gui/records/RecordEntryDlg.h"
#include "gui/records/RecordsDlg.h"
#include "gui/setup/CSetupClearDlg.h"
#include "gui/setup/CSetupDlg.h"
#include "gui/setup/CSetupPidDlg.h"
#include "gui/setup/CSetupPidSetDlg.h"
#include "gui/setup/CSetupSpeedBandDlg.h"
#include "gui/setup/CSetupSysDlg.h"
#include "gui/setup/CSetupTimeDlg.h"
#include "gui/setup/CSetupUpdate.h"
#include "gui/setup/CUnitsDlg.h"
#include "gui/setup/ThresholdDlg.h"
#include "gui/views/CCustomizePidDlg.h"
#include "gui/views/CTripInfoDlg.h"
#include "gui/widgets/ListPage.h"
#include "gui/widgets/TextTableView.h"
#include "viewmodels/setup/DeviceSettings.h"

using namespace odrik;

namespace {

// What a window may show outside the brackets: the user's and the catalogue's data.
class ShownData {
public:
    // Data texts are kept whole for exact matches. User-given names are kept as names as well, so
    // they can also be cut out of longer texts. Empty strings are skipped by Add.
    explicit ShownData(ProgramContext& program) {
        for (const PidInfo& pid : program.pids()) {
            for (const std::string& text : {pid.szDesc, pid.szUnit, pid.szSIUnit}) Add(text);
        }
        for (const DtcInfo& dtc : program.dtcs()) Add(dtc.szDesc);
        for (const VehicleRecord& vehicle : program.vehicles()) AddName(vehicle.Name);
        for (const DriverRecord& driver : program.drivers()) AddName(driver.Name);
        for (const BusTypeRecord& busType : program.busTypes()) Add(busType.BusName);
        AddName(program.settings().company);  // the window title's first part, from Odrik.ini
    }
    // Trims before storing, so a padded description still matches the trimmed accessible text.
    void Add(const std::string& text) {
        if (!text.empty()) texts_.insert(QString::fromStdString(text).trimmed());
    }

    // A name the user gave (a vehicle, the title line of Odrik.ini) may stand inside a longer text.
    void AddName(const std::string& name) {
        Add(name);
        // Kept untrimmed, because names are removed as substrings rather than matched whole.
        if (!name.empty()) names_ << QString::fromStdString(name);
    }

    // The part of `name` that is neither bracketed nor data, with numbers, dates and unit symbols.
    QString Stray(QString name) const {
        // Innermost first: a message may hold another in its field ("⟦⟦Amount⟧ unit⟧").
        static const QRegularExpression bracketed(QStringLiteral("\u27e6[^\u27e6\u27e7]*\u27e7"));
        // `before` starts at -1, so the loop runs at least once. It repeats until one pass removes
        // nothing: "⟦⟦Amount⟧ unit⟧" loses "⟦Amount⟧" on the first pass, leaving "⟦ unit⟧", which
        // goes on the second; the third pass changes nothing and the loop ends.
        for (qsizetype before = -1; before != name.size();) {
            before = name.size();
            name.remove(bracketed);
        }
        name = name.trimmed();
        // A remainder that is wholly one data text is not stray.
        if (texts_.contains(name)) return {};
        QString rest = name;
        // Names are cut from a copy, so the text reported below is the whole unbracketed remainder
        // rather than what is left of it.
        for (const QString& given : names_) rest.remove(given);
        // Numbers with a unit symbol (12.5km, 100ms, 10.475L/100KM, 30 km/h) and the program's name.
        static const QRegularExpression noWord(
            QStringLiteral("ODRIK|[0-9][0-9.,:/]*\\s*(km/h|km|mph|MPG|L/100KM|ms|m/s2|G)?"));
        // Example: "⟦Speed⟧ 30 km/h" keeps "30 km/h" after the brackets are removed, and this
        // removes all of it, so nothing stray remains.
        rest.remove(noWord);
        static const QRegularExpression word(QStringLiteral("[A-Za-z]{2,}"));
        // Only a run of two or more letters counts as a word, so a lone letter or punctuation
        // passes. Example: "Trip 3" leaves "Trip" and is reported whole. An empty result means the
        // name passed.
        return rest.contains(word) ? name : QString();
    }

private:
    // Whole data texts, trimmed, matched against an entire remainder.
    QSet<QString> texts_;
    // User-given names, removed wherever they appear inside a remainder.
    QStringList names_;
};

// The stray names found so far, and how many texts carried an opening bracket; a count of zero
// means the walk saw nothing translated.
struct WalkResult {
    QStringList stray;
    int fromCatalogue = 0;
};

// Invalid or invisible nodes are skipped together with their subtrees, so hidden pages are not
// checked. The depth limit of 40 stops the recursion in a cyclic or very deep tree.
void Walk(QAccessibleInterface* node, const ShownData& data, const QString& where, WalkResult& result, int depth) {
    if (!node || !node->isValid() || node->state().invisible || depth > 40) return;
    for (const auto role : {QAccessible::Name, QAccessible::Description}) {
        const QString text = node->text(role);
        // Counts each role text that holds an opening bracket, including a text that also has a
        // stray part.
        if (text.contains(QChar(0x27e6))) ++result.fromCatalogue;
        if (!data.Stray(text).isEmpty()) result.stray << where + QStringLiteral(": \"") + text + QStringLiteral("\"");
    }
    // Children keep the caller's label, so each reported name carries the page or dialog it came
    // from.
    for (int i = 0; i < node->childCount(); ++i) Walk(node->child(i), data, where, result, depth + 1);
}

// Every name in `window`'s accessibility tree that shows text from outside the message table; a
// window in which no catalogue text was seen at all counts as one (the walk missed it).
QStringList StrayNames(QWidget* window, const ShownData& data, const QString& where) {
    WalkResult result;
    Walk(QAccessible::queryAccessibleInterface(window), data, where, result, 0);
    // An empty count turns a walk that found nothing into a failure rather than a silent pass.
    if (result.fromCatalogue == 0) result.stray << where + QStringLiteral(": no text of the catalogue seen");
    return result.stray;
}

// Shows `dialog` without a modal loop, walks it, closes it.
QStringList WalkDialog(QWidget& dialog, const ShownData& data, const QString& where) {
    dialog.show();
    // Lets the shown dialog process its pending events before its tree is read.
    QCoreApplication::processEvents();
    QStringList stray = StrayNames(&dialog, data, where);
    dialog.close();
    return stray;
}

}  // namespace

class PseudoLanguageTest : public QObject {
    Q_OBJECT
private slots:
    // Downloads simulated trips, selects the pseudo-language through the config file as a user
    // would, then walks the pages, the trip detail views and each dialog. All stray names are
    // collected and reported together in the final check.
    void everyPageAndDialogShowsOnlyCatalogueTexts() {
        test::DownloadedProgram downloaded({"--trips", "3", "--seed", "11"});
        CSerialPort port;
        // The link's port list holds only the simulator's link, so every dialog that talks to a
        // device reaches the simulator.
        DeviceLink link(port, [&] { return std::vector<std::string>{downloaded.sim.Link()}; });
        QVERIFY(downloaded.Download(link));
        ProgramContext& program = downloaded.program.context;

        // The pseudo-language chosen the way a user chooses a language: its ID and its [Dll] file.
        const HomeFolder& home = program.home();
        std::filesystem::create_directories(home.dir + "/Language");
        QVERIFY(WritePseudoCatalogue(home.LanguagePath("Pseudo.lng")));
        QVERIFY(IniFile(home.ConfigPath()).WriteText("Language", "default", std::to_string(kPseudoLanguageId)));
        QVERIFY(IniFile(home.ConfigPath()).WriteText("Dll", std::to_string(kPseudoLanguageId), "Pseudo.lng"));
        QVERIFY(LoadLanguageResources(home, GetLanguageId(home.ConfigPath()), program.reporter()));
        // A known message coming back in brackets shows that the pseudo-catalogue was loaded.
        QCOMPARE(Msg(237), std::string("\u27e6Search\u27e7"));

        std::vector<TripRecord> trips;
        // Date bounds 0 to 99991231 cover every yyyymmdd date, so all downloaded trips are read.
        QVERIFY(QueryTrips(program.database(), trips, "", "", "", 0, 99991231));
        QVERIFY(!trips.empty());
        ShownData data(program);
        // "Van" and each trip's VIN are data the pages show, so they count as names.
        data.AddName("Van");
        for (const TripRecord& trip : trips) data.AddName(trip.vin);
        // What the logger says of itself (its serial number, its versions) is data the dialogs show.
        const vm::DeviceInfoTexts logger = vm::ReadDeviceInfo(link, program.reporter());
        for (const std::string& given : {logger.serialNumber, logger.hardwareVersion, logger.softwareVersion}) {
            data.AddName(given);
        }
        QStringList stray;

        // Opens on the dates from the first to the last trip returned, so the pages list the
        // downloaded trips.
        gui::COdrikDlg window(program, {trips.front().DateF, trips.back().DateF});
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const std::pair<gui::COdrikDlg::Page, const char*> pages[] = {
            {gui::COdrikDlg::HomePage, "Home"},
            {gui::COdrikDlg::TripLogPage, "Trip Log"},
            {gui::COdrikDlg::DiagnosticPage, "Diagnostic"},
            {gui::COdrikDlg::FuelEntryPage, "Fuel Entry"},
            {gui::COdrikDlg::ActivityLogPage, "Activity Log"}};
        for (const auto& [page, name] : pages) {
            window.ShowPage(page);
            // Lets the newly shown page settle before its tree is walked.
            QCoreApplication::processEvents();
            stray << StrayNames(&window, data, QString::fromLatin1(name));
        }

        // The trip detail views over the Trip Log: the report, then the plot.
        window.ShowPage(gui::COdrikDlg::TripLogPage);
        gui::TripLogPage* tripLog = window.tripLogPage();
        // Makes row 0 current, since OpenDetail works on the list's current row.
        tripLog->listPage()->list()->setCurrentIndex(tripLog->listPage()->list()->model()->index(0, 1));
        tripLog->OpenDetail();
        QVERIFY(tripLog->detailShown());
        QCoreApplication::processEvents();
        stray << StrayNames(&window, data, QStringLiteral("Trip report"));
        // The plot is a separate tab of the same detail view, so it is walked on its own.
        tripLog->detailView()->tabs()->setCurrentIndex(gui::CTripInfoDlg::kPlotTab);
        QCoreApplication::processEvents();
        stray << StrayNames(&window, data, QStringLiteral("Trip plot"));

        std::vector<uint8_t> pidList;
        // The first trip's parameter list, decoded from hex, is given to Customize PID as both of
        // its lists.
        QVERIFY(HexTextToBytes(trips.front().DataFlowList, pidList));
        AppSettings& settings = program.settings();
        // Each dialog is built by a factory only when its turn comes, and it is destroyed at the
        // end of that loop pass, so one dialog exists at a time. The factories capture locals by
        // reference, and those locals outlive the loop.
        const std::vector<std::pair<QString, std::function<std::unique_ptr<QWidget>()>>> dialogs = {
            {"Setup", [&] { return std::make_unique<gui::CSetupDlg>(program, link, [] {}); }},
            {"Device Info", [&] { return std::make_unique<gui::CSetupSysDlg>(link, program.reporter()); }},
            {"Clear Memory", [&] { return std::make_unique<gui::CSetupClearDlg>(link, program.reporter()); }},
            {"Set Device Clock",
             [&] { return std::make_unique<gui::CSetupTimeDlg>(link, program.reporter(), program.database()); }},
            {"Braking",
             [&] {
                 return std::make_unique<gui::ThresholdDlg>(settings, vm::ThresholdDialogModel::Kind::Braking,
                                                            program.reporter());
             }},
            {"Acceleration",
             [&] {
                 return std::make_unique<gui::ThresholdDlg>(settings, vm::ThresholdDialogModel::Kind::Acceleration,
                                                            program.reporter());
             }},
            {"Speed Bands", [&] { return std::make_unique<gui::CSetupSpeedBandDlg>(settings, program.reporter()); }},
            {"Units", [&] { return std::make_unique<gui::CUnitsDlg>(settings, program.reporter()); }},
            {"Set Parameter",
             [&] { return std::make_unique<gui::CSetupPidSetDlg>(program.pids(), link, program.reporter()); }},
            {"PID catalogue", [&] { return std::make_unique<gui::CSetupPidDlg>(program.pids(), settings.Metric); }},
            {"Update",
             [&] { return std::make_unique<gui::CSetupUpdate>(link, program.reporter(), program.database()); }},
            {"Devices", [&] { return gui::MakeDeviceRecords(program, nullptr); }},
            {"Drivers", [&] { return gui::MakeDriverRecords(program, nullptr); }},
            {"Vehicles", [&] { return gui::MakeVehicleRecords(program, nullptr); }},
            {"Bus types", [&] { return gui::MakeBusTypeRecords(program, nullptr); }},
            {"New driver", [&] { return std::unique_ptr<QWidget>(gui::NewDriverEntry(nullptr)); }},
            {"New vehicle",
             [&] { return std::unique_ptr<QWidget>(gui::NewVehicleEntry("VIN", program.busTypes(), nullptr)); }},
            {"Download", [&] { return std::make_unique<gui::CGetTriplogDlg>(program, link, [] {}); }},
            {"Identify",
             [&] {
                 return std::make_unique<gui::CGetTripEndDlg>(
                     trips,
                     IdentificationLists{
                         program.database(), program.vehicles(), program.drivers(), program.vehicleCounter(), {}},
                     program.busTypes(), program.reporter());
             }},
            {"Customize PID",
             [&] {
                 return std::make_unique<gui::CCustomizePidDlg>(program.pids(), settings.Metric, pidList, pidList);
             }},
            {"Diagnostic info", [&] { return std::make_unique<gui::CDiagnosticInfoDlg>(program, trips, 0); }},
            {"Fuel entry", [&] { return std::make_unique<gui::CAddFuelEntryDlg>(window.model().fuelEntry()); }},
        };
        for (const auto& [name, make] : dialogs) {
            std::unique_ptr<QWidget> dialog = make();
            stray << WalkDialog(*dialog, data, name);
        }
        // Cleared before the check, because a failing QVERIFY2 returns from the slot and would
        // skip the clearing.
        Messages().ClearCatalogue();
        // Reports every stray name, one per line, in a single failure message.
        QVERIFY2(stray.isEmpty(), qPrintable(stray.join(QLatin1Char('\n'))));
    }
};

// Creates the application object and runs the slot as a test.
QTEST_MAIN(PseudoLanguageTest)
#include "PseudoLanguageTest.moc"
