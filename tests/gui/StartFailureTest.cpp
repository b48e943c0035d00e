// The lines the window program writes when Qt's platform cannot start, made from the messages
// Qt 6 gives in each case (copied from real runs: the X display missing or dead, a platform
// not installed, Wayland without its plugin or without a compositor, Wayland then X as a
// Wayland session asks): they name the platform, keep Qt's own reason and say what to do.
// Catches one message for every case ("the display :1 does not answer", even where :1 works).
#include <QTest>
#include <vector>

#include "platform/window/qt/StartFailure.h"

namespace {

using tf::QtStartMessage;
using tf::StartEnvironment;

// Qt's last message in every case: its fatal one.
const QtStartMessage kNoPluginStarted{
    QtFatalMsg,
    QStringLiteral("This application failed to start because no Qt platform plugin could be "
                   "initialized. Reinstalling the application may fix this problem.\n\n"
                   "Available platform plugins are: minimal, offscreen, xcb.\n")};

// Every message but the closing fatal one enters the rows through here, typed QtWarningMsg. The
// type matters as well as the text: each list ends with a QtFatalMsg, and the last row pairs a
// warning with a fatal message of its own.
QtStartMessage Warning(const char* text) {
  return {QtWarningMsg, QString::fromUtf8(text)};
}

// Qt's warnings, as it words them.
constexpr char kNoX79[] = "could not connect to display :79";
// The rows use this constant both as input and, through QtSays, as expected output, so a change of
// wording stays in step on both sides. Of the two warnings a dead X display gives, only this one
// names the platform.
constexpr char kXcbNotLoaded[] =
    "Could not load the Qt platform plugin \"xcb\" in \"\" even though it was found.";
// Three rows feed this same text yet expect three different reasons, so the difference between
// them has to come from StartEnvironment and not from Qt's wording.
constexpr char kNoWlDisplay[] = "Failed to create wl_display (No such file or directory)";
// Comes after kNoWlDisplay in the messages, although the expected headline naming "wayland" stands
// before both. In the row with Wayland and then X, this line also marks where the Wayland messages
// end and the X ones begin.
constexpr char kWaylandNotLoaded[] =
    "Could not load the Qt platform plugin \"wayland\" in \"\" even though it was found.";

// A line that passes on one of Qt's messages.
QString QtSays(const char* text) {
  // Adds the prefix and nothing else, so the text given here must already be in its expected form.
  // The row without a display feeds "could not connect to display " with a trailing space and
  // expects it back without one.
  return QStringLiteral("Qt says: ") + QString::fromUtf8(text);
}

// Lines that more than one case gives.
const QString kNeedsNoWindow = QStringLiteral("use typed-files-cli, which needs no window");
// The :79 here must match kNoX79 and the .display of both rows that expect this line. Neither row
// sets a platform, so the headline has no "which QT_QPA_PLATFORM asks for".
const QString kX79DoesNotAnswer = QStringLiteral(
    "cannot open the window: Qt's platform plugin \"xcb\" could not start: the X display :79 does "
    "not answer");
// Repeats the list at the end of kNoPluginStarted, without its full stop; the two must change
// together. Only the rows whose plugin could not be found expect it.
const QString kQtHasPlugins = QStringLiteral("Qt has the platform plugins minimal, offscreen, xcb");
// Built from kNeedsNoWindow when the program starts. Objects in one source file are constructed in
// the order they are defined, so kNeedsNoWindow must stay above this one and the next.
const QString kStartInADesktopSession =
    QStringLiteral("start it in a desktop session, or ") + kNeedsNoWindow;
// The advice when QT_QPA_PLATFORM is set and its plugin was found but could not start. With the
// variable unset, kStartInADesktopSession is expected instead.
const QString kUnsetThePlatformOrStartInADesktopSession =
    QStringLiteral("unset QT_QPA_PLATFORM, start it in a desktop session, or ") + kNeedsNoWindow;

}  // namespace

// addColumn and QFETCH store and fetch cells by their meta-type. The macro specialises a template
// of the global namespace, so it has to stand outside the unnamed one.
Q_DECLARE_METATYPE(std::vector<QtStartMessage>)
Q_DECLARE_METATYPE(StartEnvironment)

class StartFailureTest : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test pairs this with the test function by the _data suffix and runs it first, then runs the
  // test once for each row. Renaming one of the two alone leaves the test without its rows.
  void linesNameThePlatformQtsReasonAndWhatToDo_data() {
    // Each row streams its cells in the order of these columns, and Qt Test checks their types at
    // run time. The bare std::vector in the rows deduces its element type from QtStartMessage
    // values, which gives exactly this type.
    QTest::addColumn<std::vector<QtStartMessage>>("messages");
    // A field left {} stands for an unset variable: platform for QT_QPA_PLATFORM, display for
    // DISPLAY, waylandDisplay for WAYLAND_DISPLAY and runtimeDir for XDG_RUNTIME_DIR.
    QTest::addColumn<StartEnvironment>("environment");
    // The lines in order: a headline for the platform, Qt's warnings, and the advice last. The
    // usual fatal message is not passed on itself; a fatal message of another form is, as the last
    // row shows.
    QTest::addColumn<QStringList>("expected");

    // ---- X11: a plugin that is there, and no server that answers
    QTest::newRow("no display at all")
        << std::vector{Warning("could not connect to display "), Warning(kXcbNotLoaded),
                       kNoPluginStarted}
        << StartEnvironment{.platform = {}, .display = {}, .waylandDisplay = {}, .runtimeDir = {}}
        << QStringList{QStringLiteral("cannot open the window: Qt's platform plugin \"xcb\" could "
                                      "not start: no X display to open the window on (DISPLAY is "
                                      "unset)"),
                       QtSays("could not connect to display"), QtSays(kXcbNotLoaded),
                       kStartInADesktopSession};
    QTest::newRow("an X display that does not answer")
        << std::vector{Warning(kNoX79), Warning(kXcbNotLoaded), kNoPluginStarted}
        << StartEnvironment{.platform = {},
                            .display = QStringLiteral(":79"),
                            .waylandDisplay = {},
                            .runtimeDir = {}}
        << QStringList{kX79DoesNotAnswer, QtSays(kNoX79), QtSays(kXcbNotLoaded),
                       kStartInADesktopSession};

    // ---- a platform asked for that is not installed: the display that works is not blamed
    QTest::newRow("a platform that does not exist")
        << std::vector{Warning("Could not find the Qt platform plugin \"nonexistent\" in \"\""),
                       kNoPluginStarted}
        << StartEnvironment{.platform = QStringLiteral("nonexistent"),
                            .display = QStringLiteral(":1"),
                            .waylandDisplay = {},
                            .runtimeDir = {}}
        << QStringList{QStringLiteral("cannot open the window: Qt has no platform plugin "
                                      "\"nonexistent\", which QT_QPA_PLATFORM asks for"),
                       QtSays("Could not find the Qt platform plugin \"nonexistent\" in \"\""),
                       kQtHasPlugins,
                       QStringLiteral("unset QT_QPA_PLATFORM or set it to a platform Qt has, or ") +
                           kNeedsNoWindow};
    // Unlike the made-up platform above, this one has a package to install, so the advice names
    // it. Both displays are set here, and neither may turn up in the expected lines.
    QTest::newRow("wayland without its plugin")
        << std::vector{Warning("Could not find the Qt platform plugin \"wayland\" in \"\""),
                       kNoPluginStarted}
        << StartEnvironment{.platform = QStringLiteral("wayland"),
                            .display = QStringLiteral(":1"),
                            .waylandDisplay = QStringLiteral("wayland-0"),
                            .runtimeDir = QStringLiteral("/run/user/1000")}
        << QStringList{
               QStringLiteral("cannot open the window: Qt has no platform plugin "
                              "\"wayland\", which QT_QPA_PLATFORM asks for"),
               QtSays("Could not find the Qt platform plugin \"wayland\" in \"\""), kQtHasPlugins,
               QStringLiteral("install qt6-wayland, unset QT_QPA_PLATFORM, or ") + kNeedsNoWindow};
    // With no platform asked for, both the headline and the advice leave QT_QPA_PLATFORM out. The
    // plugin list still contains xcb because the row shares kNoPluginStarted with the others.
    QTest::newRow("X without its plugin")
        << std::vector{Warning("Could not find the Qt platform plugin \"xcb\" in \"\""),
                       kNoPluginStarted}
        << StartEnvironment{.platform = {},
                            .display = QStringLiteral(":1"),
                            .waylandDisplay = {},
                            .runtimeDir = {}}
        << QStringList{QStringLiteral("cannot open the window: Qt has no platform plugin \"xcb\""),
                       QtSays("Could not find the Qt platform plugin \"xcb\" in \"\""),
                       kQtHasPlugins,
                       QStringLiteral("install qt6-qpa-plugins, or ") + kNeedsNoWindow};

    // ---- Wayland: the plugin is there, the compositor is not
    QTest::newRow("wayland without a compositor")
        << std::vector{Warning(kNoWlDisplay), Warning(kWaylandNotLoaded), kNoPluginStarted}
        << StartEnvironment{.platform = QStringLiteral("wayland"),
                            .display = {},
                            .waylandDisplay = QStringLiteral("wayland-1"),
                            .runtimeDir = QStringLiteral("/run/user/1000")}
        << QStringList{QStringLiteral("cannot open the window: Qt's platform plugin \"wayland\", "
                                      "which QT_QPA_PLATFORM asks for, could not start: no "
                                      "Wayland compositor answers at \"wayland-1\""),
                       QtSays(kNoWlDisplay), QtSays(kWaylandNotLoaded),
                       kUnsetThePlatformOrStartInADesktopSession};
    // The messages equal those of the row above; only the environment differs. Without a runtime
    // folder there is no place to look for a compositor, whereas the next row has the folder but
    // no WAYLAND_DISPLAY and expects the default name "wayland-0".
    QTest::newRow("wayland without a runtime folder")
        << std::vector{Warning(kNoWlDisplay), Warning(kWaylandNotLoaded), kNoPluginStarted}
        << StartEnvironment{.platform = QStringLiteral("wayland"),
                            .display = {},
                            .waylandDisplay = {},
                            .runtimeDir = {}}
        << QStringList{QStringLiteral("cannot open the window: Qt's platform plugin \"wayland\", "
                                      "which QT_QPA_PLATFORM asks for, could not start: no "
                                      "Wayland display can be found (XDG_RUNTIME_DIR is unset)"),
                       QtSays(kNoWlDisplay), QtSays(kWaylandNotLoaded),
                       kUnsetThePlatformOrStartInADesktopSession};

    // ---- a Wayland session: Qt tries Wayland, then X; each with its own reason
    QTest::newRow("wayland then X, neither there")
        << std::vector{Warning(kNoWlDisplay), Warning(kWaylandNotLoaded), Warning(kNoX79),
                       Warning(kXcbNotLoaded), kNoPluginStarted}
        << StartEnvironment{.platform = {},
                            .display = QStringLiteral(":79"),
                            .waylandDisplay = {},
                            .runtimeDir = QStringLiteral("/run/user/1000")}
        << QStringList{QStringLiteral("cannot open the window: Qt's platform plugin \"wayland\" "
                                      "could not start: no Wayland compositor answers at "
                                      "\"wayland-0\" (WAYLAND_DISPLAY is unset)"),
                       QtSays(kNoWlDisplay),
                       QtSays(kWaylandNotLoaded),
                       kX79DoesNotAnswer,
                       QtSays(kNoX79),
                       QtSays(kXcbNotLoaded),
                       kStartInADesktopSession};

    // ---- messages of another form: passed on whole, nothing guessed
    QTest::newRow("a fatal message of another form")
        << std::vector{Warning("some plugin warning"),
                       QtStartMessage{QtFatalMsg, QStringLiteral("Something else went wrong.")}}
        << StartEnvironment{.platform = QStringLiteral("eglfs"),
                            .display = {},
                            .waylandDisplay = {},
                            .runtimeDir = {}}
        << QStringList{QStringLiteral("cannot open the window: Qt's platform could not start "
                                      "(QT_QPA_PLATFORM is \"eglfs\")"),
                       QtSays("some plugin warning"), QtSays("Something else went wrong."),
                       QStringLiteral("unset QT_QPA_PLATFORM, or ") + kNeedsNoWindow};
  }

  void linesNameThePlatformQtsReasonAndWhatToDo() {
    // QFETCH looks the cell up by the variable's name and checks its type, so all three
    // declarations must match the addColumn calls in both.
    QFETCH(std::vector<QtStartMessage>, messages);
    QFETCH(StartEnvironment, environment);
    QFETCH(QStringList, expected);
    // Compares the whole list: a missing, extra or reordered line fails as much as a changed word.
    QCOMPARE(tf::StartFailureLines(messages, environment), expected);
  }
};

// Makes a main() without an application object, so no platform plugin is loaded and the test runs
// without a display. Code that needs a QGuiApplication cannot be used in this test.
QTEST_APPLESS_MAIN(StartFailureTest)
#include "StartFailureTest.moc"
