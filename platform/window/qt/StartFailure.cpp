// Reads Qt's start-up messages for the platforms it tried. Qt names each platform plugin that
// failed in a message of its own ("Could not find the Qt platform plugin …" when it is not
// installed, "Could not load … even though it was found" when it could not start), after the
// plugin's own messages on why; its fatal message at the end lists the plugins it has. Messages
// of any other form are passed on as they are, so nothing Qt said is lost.
#include "platform/window/qt/StartFailure.h"

#include <QRegularExpression>
#include <algorithm>

namespace tf {
namespace {

// One platform Qt tried, with what Qt said about it before it gave up on it.
struct Attempt {
  QString platform;
  bool installed = false;
  QStringList qtSays;
};

bool IsWayland(const QString& platform) {
  return platform.startsWith(QLatin1String("wayland"));
}

// Why a plugin that is installed could not start, as far as the environment tells: the display
// server it looks for is not there or does not answer. Empty for another platform.
QString ServerSituation(const QString& platform, const StartEnvironment& environment) {
  if (platform == QLatin1String("xcb")) {
    if (environment.display.isEmpty())
      return QStringLiteral("no X display to open the window on (DISPLAY is unset)");
    return QStringLiteral("the X display %1 does not answer").arg(environment.display);
  }
  if (IsWayland(platform)) {
    // The client library's default name, looked for in XDG_RUNTIME_DIR.
    const QString name = environment.waylandDisplay.isEmpty() ? QStringLiteral("wayland-0")
                                                              : environment.waylandDisplay;
    if (environment.runtimeDir.isEmpty() && !name.startsWith(QLatin1Char('/')))
      return QStringLiteral("no Wayland display can be found (XDG_RUNTIME_DIR is unset)");
    QString situation = QStringLiteral("no Wayland compositor answers at \"%1\"").arg(name);
    if (environment.waylandDisplay.isEmpty())
      situation += QStringLiteral(" (WAYLAND_DISPLAY is unset)");
    return situation;
  }
  return {};
}

QString AttemptLine(const Attempt& attempt, const StartEnvironment& environment) {
  const bool asked = !environment.platform.isEmpty();
  if (!attempt.installed) {
    return QStringLiteral("cannot open the window: Qt has no platform plugin \"%1\"%2")
        .arg(attempt.platform,
             asked ? QStringLiteral(", which QT_QPA_PLATFORM asks for") : QString());
  }
  QString line =
      QStringLiteral("cannot open the window: Qt's platform plugin \"%1\"%2 could not start")
          .arg(attempt.platform,
               asked ? QStringLiteral(", which QT_QPA_PLATFORM asks for,") : QString());
  if (const QString situation = ServerSituation(attempt.platform, environment);
      !situation.isEmpty())
    line += QStringLiteral(": ") + situation;
  return line;
}

// "a, b or c"; `items` is never empty.
QString Alternatives(const QStringList& items) {
  if (items.size() == 1)
    return items.front();
  return items.mid(0, items.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(", or ") +
         items.back();
}

QString WhatToDo(const std::vector<Attempt>& attempts, const StartEnvironment& environment) {
  bool missingWayland = false;
  bool missingX = false;
  bool missingOther = false;
  bool serverFailed = false;
  for (const Attempt& attempt : attempts) {
    if (attempt.installed)
      serverFailed = serverFailed || !ServerSituation(attempt.platform, environment).isEmpty();
    else if (IsWayland(attempt.platform))
      missingWayland = true;
    else if (attempt.platform == QLatin1String("xcb"))
      missingX = true;
    else
      missingOther = true;
  }
  // The Debian packages of Qt's platform plugins.
  QStringList steps;
  if (missingWayland)
    steps << QStringLiteral("install qt6-wayland");
  if (missingX)
    steps << QStringLiteral("install qt6-qpa-plugins");
  if (!environment.platform.isEmpty()) {
    steps << (missingOther ? QStringLiteral("unset QT_QPA_PLATFORM or set it to a platform Qt has")
                           : QStringLiteral("unset QT_QPA_PLATFORM"));
  }
  if (serverFailed)
    steps << QStringLiteral("start it in a desktop session");
  steps << QStringLiteral("use typed-files-cli, which needs no window");
  return Alternatives(steps);
}

// The lines of a message that hold something, each trimmed.
QStringList TextLines(const QString& text) {
  QStringList lines;
  for (const QString& line : text.split(QLatin1Char('\n'))) {
    if (const QString trimmed = line.trimmed(); !trimmed.isEmpty())
      lines << trimmed;
  }
  return lines;
}

}  // namespace

QStringList StartFailureLines(const std::vector<QtStartMessage>& messages,
                              const StartEnvironment& environment) {
  static const QRegularExpression notInstalled(
      QStringLiteral(R"re(^Could not find the Qt platform plugin "([^"]*)")re"));
  static const QRegularExpression notStarted(QStringLiteral(
      R"re(^Could not load the Qt platform plugin "([^"]*)".* even though it was found)re"));
  static const QRegularExpression available(
      QStringLiteral(R"(^Available platform plugins are: (.*?)\.?$)"));
  // The end of Qt's fatal message, whose advice to reinstall the application is no help here.
  static const QRegularExpression noPlugin(
      QStringLiteral("no Qt platform plugin could be initialized"));

  std::vector<Attempt> attempts;
  QStringList pending;  // Qt's messages since the last plugin it named
  QString availablePlugins;
  for (const QtStartMessage& message : messages) {
    const QStringList lines = TextLines(message.text);
    if (lines.isEmpty())
      continue;
    if (message.type == QtFatalMsg && noPlugin.match(message.text).hasMatch()) {
      for (const QString& line : lines) {
        if (const QRegularExpressionMatch match = available.match(line); match.hasMatch())
          availablePlugins = match.captured(1);
      }
      continue;
    }
    const QRegularExpressionMatch missing = notInstalled.match(lines.front());
    const QRegularExpressionMatch failed = notStarted.match(lines.front());
    pending << lines;
    if (missing.hasMatch() || failed.hasMatch()) {
      attempts.push_back(
          {(missing.hasMatch() ? missing : failed).captured(1), failed.hasMatch(), pending});
      pending.clear();
    }
  }

  QStringList out;
  if (attempts.empty()) {
    QString line = QStringLiteral("cannot open the window: Qt's platform could not start");
    if (!environment.platform.isEmpty())
      line += QStringLiteral(" (QT_QPA_PLATFORM is \"%1\")").arg(environment.platform);
    out << line;
  }
  for (const Attempt& attempt : attempts) {
    out << AttemptLine(attempt, environment);
    for (const QString& said : attempt.qtSays)
      out << QStringLiteral("Qt says: ") + said;
  }
  for (const QString& said : pending)
    out << QStringLiteral("Qt says: ") + said;
  const bool anyMissing = std::any_of(attempts.begin(), attempts.end(),
                                      [](const Attempt& attempt) { return !attempt.installed; });
  if (anyMissing && !availablePlugins.isEmpty())
    out << QStringLiteral("Qt has the platform plugins ") + availablePlugins;
  out << WhatToDo(attempts, environment);
  return out;
}

}  // namespace tf
