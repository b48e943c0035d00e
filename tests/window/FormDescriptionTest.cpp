// Reading a stored form description: what it gives for a small form, and the exact complaint for
// each thing the window layer cannot build, raised before any window exists.
#include <gtest/gtest.h>

#include <string>

#include "platform/window/FormDescription.h"
#include "tests/support/RowName.h"

namespace tf::test {
namespace {

using ::tf::test::PrintTo;

// Form and Component both paste this in, so the form and its components have the same rectangle:
// left 1, top 2, width 30, height 40. A test that expects another number must get it from another
// property, as the form's Position does below.
constexpr const char* kGeometry =
    R"(<property name="geometry"><rect><x>1</x><y>2</y><width>30</width><height>40</height></rect></property>)";

// A form of one size holding `components`, followed by `tail` (tab stops and the like).
std::string Form(const std::string& components, const std::string& tail = "") {
  // The declaration and the note stand in front of the root, so every description built here also
  // has the reader pass over both. `components` goes inside the form's widget, which lets a caller
  // put properties of the form itself there, such as windowTitle; `tail` goes after that widget,
  // still inside <ui>, where the tab stops belong. Nothing is escaped: callers write entities
  // themselves, and a row can pass a broken one on purpose.
  return std::string(R"(<?xml version="1.0" encoding="UTF-8"?><!-- a note --><ui version="4.0">)") +
         R"(<widget class="QWidget" name="Form1">)" + kGeometry + components + "</widget>" + tail +
         "</ui>";
}

// The geometry is always written, so a row about a component without one has to spell out its own
// <widget> element, as ComponentWithoutGeometry does.
std::string Component(const std::string& kind, const std::string& name,
                      const std::string& properties) {
  return "<widget class=\"" + kind + "\" name=\"" + name + "\">" + kGeometry + properties +
         "</widget>";
}

// `value` brings its own type element, so a row can give a property the wrong type, as <cstring>
// for a button's text. There is no way to add the stdset attribute; Position and OnClick are
// therefore written out in full.
std::string Property(const std::string& name, const std::string& value) {
  return "<property name=\"" + name + "\">" + value + "</property>";
}

TEST(FormDescriptionTest, ReadsTheFormAndItsComponents) {
  // Label1 names Memo1 as its buddy before Memo1 has appeared, so a buddy can be checked only once
  // all components are read. The text format and the wrap mode have no expectation below: that
  // they are accepted shows in the call not throwing.
  const FormDescription form = ParseFormDescription(Form(
      Property("windowTitle", "<string>&#1060;&amp;&lt;x&gt;</string>") +
          R"(<property name="Position" stdset="0"><point><x>192</x><y>125</y></point></property>)" +
          Component("QLabel", "Label1",
                    Property("text", "<string>до:</string>") +
                        Property("buddy", "<cstring>Memo1</cstring>") +
                        Property("textFormat", "<enum>Qt::PlainText</enum>")) +
          Component("QPlainTextEdit", "Memo1",
                    Property("readOnly", "<bool>true</bool>") +
                        Property("lineWrapMode", "<enum>QPlainTextEdit::WidgetWidth</enum>")) +
          Component("QPushButton", "Button1",
                    Property("font",
                             "<font><family>Sans</family><pointsize>10</pointsize>"
                             "<bold>true</bold></font>") +
                        R"(<property name="OnClick" stdset="0"><string>Go</string></property>)"),
      "<tabstops><tabstop>Memo1</tabstop><tabstop>Button1</tabstop></tabstops>"));
  EXPECT_EQ(form.name, "Form1");
  // The reference is decimal: 1060 is U+0424, the letter Ф. The three named entities after it give
  // &, < and >.
  EXPECT_EQ(form.caption, "Ф&<x>");
  // The place comes from Position (192, 125) and not from the geometry's 1 and 2, while the size
  // is still the geometry's 30 by 40.
  EXPECT_EQ(form.outer.left, 192);
  EXPECT_EQ(form.outer.top, 125);
  EXPECT_EQ(form.outer.width, 30);
  EXPECT_EQ(form.outer.height, 40);
  // An assertion, since the lines below index up to components[2] and must not run on a shorter
  // list.
  ASSERT_EQ(form.components.size(), 3U);
  EXPECT_EQ(form.components[0].text, "до:");
  EXPECT_EQ(form.components[0].buddy, "Memo1");
  EXPECT_EQ(form.components[0].kind, ComponentKind::Label);
  EXPECT_EQ(form.components[1].kind, ComponentKind::Memo);
  EXPECT_EQ(form.components[2].kind, ComponentKind::Button);
  EXPECT_TRUE(form.components[1].readOnly);
  EXPECT_EQ(form.components[1].geometry.left, 1);
  EXPECT_EQ(form.components[1].geometry.height, 40);
  // Stops the test before the font is dereferenced, which an empty optional does not allow.
  ASSERT_TRUE(form.components[2].font.has_value());
  EXPECT_EQ(form.components[2].font->family, "Sans");
  EXPECT_EQ(form.components[2].font->points, 10);
  EXPECT_EQ(form.components[2].font->bold, true);
  EXPECT_EQ(form.components[2].onClick, "Go");
  // The order is that of the <tabstops> element. The extra parentheses keep the preprocessor from
  // splitting the macro's argument at the comma inside the braces.
  EXPECT_EQ(form.tabOrder, (std::vector<std::string>{"Memo1", "Button1"}));
}

struct BadDescription {
  const char* name;
  // A whole document, not a fragment: most rows build it with Form, and those that need another
  // root content or form kind write it out.
  std::string xml;
  // The complete text in kBadDescriptions, but in kBadXml only the part that follows the common
  // opening words.
  std::string message;
};

// An enum value is reported without its scope: Qt::NoFocus comes back as NoFocus. Whether a
// property is allowed depends on the component's kind, so focusPolicy is looked at for its value
// on a button but refused outright on a box, even with StrongFocus.
const BadDescription kBadDescriptions[] = {
    {"UnknownKind", Form(Component("QSlider", "Slider1", "")),
     "The form description has the component Slider1 of a kind the window layer does not have: "
     "QSlider"},
    {"PropertyOfAnotherKind",
     Form(Component("QLabel", "Label1", Property("readOnly", "<bool>true</bool>"))),
     "The form description gives the component Label1 a property its kind does not have: "
     "readOnly"},
    {"UnknownEnumValue",
     Form(Component("QPlainTextEdit", "Memo1",
                    Property("lineWrapMode", "<enum>QPlainTextEdit::FixedPixelWidth</enum>"))),
     "The form description has a value the window layer does not have in the property "
     "lineWrapMode: FixedPixelWidth"},
    // A setting that not every backend honours is refused, whatever the designer allows: the
    // one value of each is what every backend does. Catches a backend that ignores one of these
    // five instead of the reader refusing it.
    {"NoLineWrap",
     Form(Component("QPlainTextEdit", "Memo1",
                    Property("lineWrapMode", "<enum>QPlainTextEdit::NoWrap</enum>"))),
     "The form description has a value the window layer does not have in the property "
     "lineWrapMode: NoWrap"},
    {"ScrollBarAsNeeded",
     Form(Component("QPlainTextEdit", "Memo1",
                    Property("verticalScrollBarPolicy", "<enum>Qt::ScrollBarAsNeeded</enum>"))),
     "The form description has a value the window layer does not have in the property "
     "verticalScrollBarPolicy: ScrollBarAsNeeded"},
    {"TabTypedIntoTheBox",
     Form(Component("QPlainTextEdit", "Memo1", Property("tabChangesFocus", "<bool>false</bool>"))),
     "The form description has a value the window layer does not have in the property "
     "tabChangesFocus: false"},
    {"RichTextLabel",
     Form(Component("QLabel", "Label1", Property("textFormat", "<enum>Qt::RichText</enum>"))),
     "The form description has a value the window layer does not have in the property "
     "textFormat: RichText"},
    {"ButtonWithoutFocus",
     Form(Component("QPushButton", "Button1", Property("focusPolicy", "<enum>Qt::NoFocus</enum>"))),
     "The form description has a value the window layer does not have in the property "
     "focusPolicy: NoFocus"},
    {"FocusPolicyOfABox",
     Form(Component("QPlainTextEdit", "Memo1",
                    Property("focusPolicy", "<enum>Qt::StrongFocus</enum>"))),
     "The form description gives the component Memo1 a property its kind does not have: "
     "focusPolicy"},
    {"BadTruthValue",
     Form(Component("QPlainTextEdit", "Memo1", Property("readOnly", "<bool>yes</bool>"))),
     "The form description has a bad truth value in the property readOnly"},
    {"BadBoldValue",
     Form(Component("QLabel", "Label1", Property("font", "<font><bold>yes</bold></font>"))),
     "The form description has a bad truth value in <bold>"},
    {"ValueOfTheWrongType",
     Form(Component("QPushButton", "Button1", Property("text", "<cstring>Go</cstring>"))),
     "The form description has no <string> in the property text"},
    {"BadNumber",
     Form(Component("QPushButton", "Button1",
                    Property("font", "<font><pointsize>ten</pointsize></font>"))),
     "The form description has a bad number in <pointsize>"},
    {"ComponentWithoutGeometry", Form(R"(<widget class="QPushButton" name="Button1"></widget>)"),
     "The form description gives the component Button1 no geometry"},
    {"TabStopNamingNoComponent",
     Form(Component("QPushButton", "Button1", ""), "<tabstops><tabstop>Memo9</tabstop></tabstops>"),
     "The form description has a tab stop that names no component: Memo9"},
    {"BuddyNamingNoComponent",
     Form(Component("QLabel", "Label1", Property("buddy", "<cstring>Memo9</cstring>"))),
     "The form description gives Label1 a buddy that names no component: Memo9"},
    {"FormPropertyTheLayerLacks", Form(Property("windowOpacity", "<double>0.5</double>")),
     "The form description gives the form a property the window layer does not have: "
     "windowOpacity"},
    {"FormOfAnotherKind", R"(<ui><widget class="QDialog" name="D"></widget></ui>)",
     "The form description has a form of a kind the window layer does not have: QDialog"},
    {"NoFormAtAll", "<ui></ui>", "The form description has no form widget"},
};

class BadFormDescription : public testing::TestWithParam<BadDescription> {};

TEST_P(BadFormDescription, IsRefusedWithItsReason) {
  try {
    ParseFormDescription(GetParam().xml);
    // Reached only when nothing was thrown. An exception of another type is not caught here and
    // fails the test too, so the refusal has to be an EFormError.
    FAIL() << "the description was read";
  } catch (const EFormError& error) {
    // Compared whole, so rewording a complaint means changing its rows as well.
    EXPECT_EQ(error.Message(), GetParam().message);
  }
}

INSTANTIATE_TEST_SUITE_P(Designer, BadFormDescription, testing::ValuesIn(kBadDescriptions),
                         RowName());

// The XML itself: what the reader cannot take says where it stopped.
const BadDescription kBadXml[] = {
    {"UnknownEntity", Form(Property("windowTitle", "<string>&nbsp;</string>")), "unknown entity"},
    {"BadCharacterReference", Form(Property("windowTitle", "<string>&#xZZ;</string>")),
     "bad character reference"},
    {"MismatchedEnd", "<ui><widget class=\"QWidget\" name=\"F\"></ui>", "mismatched end"},
    {"UnterminatedElement", R"(<ui><widget class="QWidget" name="F">)",
     "unterminated element <widget>"},
    {"CutInsideATag", "<ui><widget", "expected a name"},
};

// A fixture of its own although the parameter type is the same: a TEST_P runs for every table
// instantiated on its fixture, so sharing one would put these partial messages through the exact
// comparison above.
class BadFormXml : public testing::TestWithParam<BadDescription> {};

TEST_P(BadFormXml, IsRefusedWithWhereItStopped) {
  try {
    ParseFormDescription(GetParam().xml);
    FAIL() << "the description was read";
  } catch (const EFormError& error) {
    // A search and not an equality, because the message goes on with the position. The text is
    // streamed out since a failure would otherwise show only the two npos values.
    EXPECT_NE(error.Message().find("The form description cannot be read: " + GetParam().message),
              std::string::npos)
        << error.Message();
    // Only the presence of a position is checked, not its number, so a change to Form or kGeometry
    // that shifts the bytes leaves these rows valid.
    EXPECT_NE(error.Message().find(" at byte "), std::string::npos) << error.Message();
  }
}

INSTANTIATE_TEST_SUITE_P(Xml, BadFormXml, testing::ValuesIn(kBadXml), RowName());

}  // namespace
}  // namespace tf::test
