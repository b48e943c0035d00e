// The backend-free part of the behaviour table's driver: the form's life, the dispatch of a
// step to the backend's input, and what a box showed.
#include "tests/behaviour/WindowDriver.h"

#include "platform/window/Density.h"

namespace tf::test {

TForm1& WindowDriver::Start(int pixelsPerInch) {
  Stop();
  // The density override is in force only while the constructor runs; passing nullopt afterwards
  // clears it, so the next form does not inherit it.
  SetScreenPixelsPerInchForTesting(pixelsPerInch);
  form_ = std::make_unique<TForm1>();
  SetScreenPixelsPerInchForTesting(std::nullopt);
  ShowActive(*form_);
  Settle();
  return *form_;
}

void WindowDriver::Play(const Step& step) {
  switch (step.action) {
    case Step::Action::Type: {
      // "\n" is the Enter key.
      std::string_view rest = step.text;
      // Each pass types what precedes the break, presses Enter and drops both from `rest`: "a\nb"
      // gives "a", Enter, "b". TypeCharacters therefore never receives a line break, as its
      // contract demands.
      for (std::size_t end = rest.find('\n'); end != std::string_view::npos;
           end = rest.find('\n')) {
        TypeCharacters(rest.substr(0, end));
        PressKey(Key::Enter, kNoModifier);
        rest.remove_prefix(end + 1);
      }
      TypeCharacters(rest);
      break;
    }
    case Step::Action::Compose:
      CommitText(step.text);
      break;
    case Step::Action::Press:
      PressKey(step.key, step.modifiers);
      break;
    case Step::Action::Paste:
      // The clipboard must be filled before the stroke, since the stroke is what makes the control
      // read it.
      PutOnClipboard(step.text);
      PressKey(step.key, step.modifiers);
      break;
    case Step::Action::Click:
      ClickAtTheMiddleOf(ControlOf(step.target));
      break;
    case Step::Action::Wheel:
      WheelAtTheMiddleOf(ControlOf(step.target), step.notches);
      break;
    case Step::Action::ContextMenu:
      OpenContextMenuAt(ControlOf(step.target));
      break;
  }
  Settle();
}

// Needs a live form, so call it between Start and Stop; a component not tested for here yields
// Button1.
TControl& WindowDriver::ControlOf(Component component) const {
  if (component == Component::Memo1) {
    return *form_->Memo1;
  }
  if (component == Component::Memo2) {
    return *form_->Memo2;
  }
  if (component == Component::Label1) {
    return *form_->Label1;
  }
  if (component == Component::Label2) {
    return *form_->Label2;
  }
  return *form_->Button1;
}

void WindowDriver::Stop() {
  // The form goes first: while Form() is null the Win32 timer tick returns early, so Settle cannot
  // add entries to the cleared lists.
  form_.reset();
  boxes_.clear();
  menus_.clear();
  Settle();
}

void WindowDriver::SeeBox(std::string text, std::string caption) {
  boxes_.push_back(BoxSeen{std::move(text), std::move(caption), DisplayLines(*form_->Memo2)});
}

void WindowDriver::SeeMenu(const std::vector<std::pair<std::string, bool>>& entries) {
  std::vector<std::string> enabled;
  for (const auto& [entry, canBeChosen] : entries) {
    if (!canBeChosen) {
      continue;
    }
    std::string read;
    // "&Copy\tCtrl+C" is kept as "Copy"; without a tab, find gives npos and substr takes the whole
    // entry.
    for (const char c : entry.substr(0, entry.find('\t'))) {
      if (c != '&') {
        read += c;
      }
    }
    enabled.push_back(read);
  }
  // A menu with nothing enabled still adds an empty list, because the Win32 OpenContextMenuAt
  // waits for this count to grow.
  menus_.push_back(std::move(enabled));
}

std::vector<std::string> DisplayLines(TMemo& memo) {
  TMemoLines& lines = memo.Lines();
  std::vector<std::string> result;
  const std::int64_t count = lines.Count();
  for (std::int64_t i = 0; i < count; ++i) {
    result.emplace_back(lines.Line(i));
  }
  return result;
}

}  // namespace tf::test
