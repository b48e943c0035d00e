// The window layer's component model: components with names, controls, and the form that reads
// its stored description and binds components and handlers by name. The declarations carry no
// window-system types; each backend (Qt here) defines the nested Impl classes.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/Exception.h"
#include "platform/window/FormDescription.h"

namespace tf {

struct FormDescription;
struct DensityScale;

class TComponent {
 public:
  virtual ~TComponent();
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;

  // The name the stored description gives the component ("Memo1").
  const std::string& Name() const noexcept { return name_; }

 protected:
  explicit TComponent(std::string name);
  void SetName(std::string name) { name_ = std::move(name); }

 private:
  std::string name_;
};

// An event handler; `sender` is the component that raised the event.
using TNotifyEvent = std::function<void(TComponent& sender)>;

class TControl : public TComponent {
 public:
  class Impl;  // the backend's window object behind the control
  ~TControl() override;

  bool Focused() const;
  Impl& Native() const noexcept { return *impl_; }

 protected:
  TControl(std::string name, std::unique_ptr<Impl> impl);

 private:
  std::unique_ptr<Impl> impl_;
};

class TForm : public TComponent {
 public:
  class Impl;
  using HandlerTable = std::map<std::string, TNotifyEvent, std::less<>>;
  ~TForm() override;

  std::string Caption() const;
  void Show();
  // The component of that name, or nullptr.
  TComponent* FindComponent(std::string_view name) const;
  // The components in their stored order.
  std::size_t ComponentCount() const noexcept { return components_.size(); }
  TComponent& Components(std::size_t index) const { return *components_.at(index); }
  Impl& Native() const noexcept { return *impl_; }

 protected:
  // Reads the stored description `descriptionName` (for example "Unit1"), creates its components
  // in their stored order with their stored settings, scales them for the screen's density, and
  // binds every event the description names to the handler of that name in `handlers`. Raises
  // EFormError when the description is missing or names a handler the table lacks.
  TForm(std::string_view descriptionName, HandlerTable handlers);

  // The component `name` as a `T`, for binding a form class's members; raises EFormError when
  // the description has no such component or one of another kind.
  template <class T>
  T& Component(std::string_view name) const {
    if (auto* component = dynamic_cast<T*>(FindComponent(name))) {
      return *component;
    }
    throw EFormError("The form " + Name() + " has no component " + std::string(name) +
                     " of the declared kind");
  }

 private:
  void CreateComponents(const FormDescription& description, const DensityScale& density,
                        const HandlerTable& handlers);
  void ResolveBuddies(const FormDescription& description);
  void ResolveTabOrder(const FormDescription& description);

  std::unique_ptr<Impl> impl_;
  // Destroyed before impl_, whose window holds the controls behind them.
  std::vector<std::unique_ptr<TComponent>> components_;
};

}  // namespace tf
