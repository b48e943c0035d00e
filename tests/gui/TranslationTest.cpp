// Qt's own texts follow the user's language, the program's own do not: run once per locale
// (LC_ALL set by CTest), the text box's context menu and the error box's button are in that
// language, while the form's caption and labels and the error's message stay as they are.
#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "platform/window/qt/QtBackend.h"
#include "tests/gui/GuiTestMain.h"
#include "tests/gui/ShownForm.h"
#include "ui/Unit1.h"

namespace {

// Qt's texts as its translations for the language have them (qt6-translations-l10n); the
// button's "OK" is the same in all three.
struct QtTexts {
  const char* language;
  const char* undo;       // the context menu's first entry, without its shortcut
  const char* selectAll;  // its last
  const char* ok;         // the error box's button
};

constexpr QtTexts kQtTexts[] = {
    {"en", "&Undo", "Select All", "OK"},
    {"de", "&Rückgängig", "Alles auswählen", "OK"},
    {"ru", "&Отменить действие", "Выделить всё", "OK"},
};

const QtTexts* TextsOfTheLocale() {
  const QString language = QLocale().name().section(QLatin1Char('_'), 0, 0);
  for (const QtTexts& texts : kQtTexts) {
    if (language == QLatin1String(texts.language)) {
      return &texts;
    }
  }
  return language == QLatin1String("C") ? &kQtTexts[0] : nullptr;
}

class TranslationTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { QVERIFY(tf::test::ShowFreshForm(folder_, form_)); }
  void cleanup() {
    tf::ErrorBox::SetObserver(nullptr);
    form_.reset();
  }

  void contextMenuIsInTheUsersLanguage() {
    const QtTexts* texts = TextsOfTheLocale();
    QVERIFY2(texts != nullptr, qPrintable(QLocale().name()));
    const std::unique_ptr<QMenu> menu(
        tf::test::EditIn(*form_, "Memo1").createStandardContextMenu());
    QVERIFY(!menu->actions().isEmpty());
    // An entry's text is its name, a tab and its shortcut.
    const auto name = [](const QAction* action) { return action->text().section(u'\t', 0, 0); };
    QCOMPARE(name(menu->actions().first()), QString::fromUtf8(texts->undo));
    QCOMPARE(name(menu->actions().last()), QString::fromUtf8(texts->selectAll));
    // Memo2's own menu, the read-only box's, in the same words.
    const std::unique_ptr<QMenu> memo2Menu(
        tf::test::ViewIn(*form_, "Memo2").CreateContextMenu(nullptr));
    QCOMPARE(name(memo2Menu->actions().last()), QString::fromUtf8(texts->selectAll));
  }

  void errorBoxButtonIsInTheUsersLanguageAndTheMessageIsNot() {
    const QtTexts* texts = TextsOfTheLocale();
    QVERIFY2(texts != nullptr, qPrintable(QLocale().name()));
    QString button;
    QString message;
    tf::ErrorBox::SetObserver([&](QMessageBox& box) {
      button = box.button(QMessageBox::Ok)->text();
      message = box.text();
      box.button(QMessageBox::Ok)->click();
    });
    QTest::mouseClick(&tf::test::ButtonIn(*form_), Qt::LeftButton);  // Memo1 is empty
    QCOMPARE(button, QString::fromUtf8(texts->ok));
    QCOMPARE(message, QStringLiteral("Read beyond end of file."));
  }

  void formsOwnTextsStay() {
    QCOMPARE(form_->Native().window.windowTitle(), QStringLiteral("Типизированные файлы"));
    QCOMPARE(tf::test::ButtonIn(*form_).text(), QStringLiteral("Преобразовать"));
    const auto* label = form_->Native().window.findChild<QLabel*>(QStringLiteral("Label2"));
    QVERIFY(label != nullptr);
    QCOMPARE(label->text(), QStringLiteral("до преобразования:"));
  }

 private:
  QTemporaryDir folder_;
  std::unique_ptr<TForm1> form_;
};

}  // namespace

TF_GUI_TEST_MAIN(TranslationTest)
#include "TranslationTest.moc"
