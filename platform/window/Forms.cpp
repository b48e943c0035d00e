// The form's construction from its stored description, written once: the description read and
// checked, the density scale, the components created by the backend in their stored order and
// wrapped in their T-classes, events bound to handlers by name, buddies and the tab order
// resolved by name. The backend does what calls its toolkit (TForm::Impl).
#include "platform/window/Forms.h"

#include <algorithm>
#include <utility>

#include "platform/window/Backend.h"
#include "platform/window/Density.h"
#include "platform/window/FormDescription.h"
#include "platform/window/StdCtrls.h"

namespace tf {

namespace {

// The component of the description's kind around the backend's control.
std::unique_ptr<TComponent> MakeComponent(const ComponentDescription& description,
                                          std::unique_ptr<TControl::Impl> control) {
  switch (description.kind) {
    case ComponentKind::Label:
      return std::make_unique<TLabel>(description.name, std::move(control));
    case ComponentKind::Memo:
      return std::make_unique<TMemo>(description.name, std::move(control));
    case ComponentKind::Button:
      break;
  }
  return std::make_unique<TButton>(description.name, std::move(control));
}

void BindEvents(TComponent& component, const std::string& onClick,
                const TForm::HandlerTable& handlers) {
  auto* button = dynamic_cast<TButton*>(&component);
  if (button == nullptr || onClick.empty())
    return;
  const auto handler = handlers.find(onClick);
  if (handler == handlers.end())
    throw EFormError("The form has no handler " + onClick + " for " + component.Name());
  button->OnClick = handler->second;
}

}  // namespace

TComponent::TComponent(std::string name) : name_(std::move(name)) {}
TComponent::~TComponent() = default;

TControl::TControl(std::string name, std::unique_ptr<Impl> impl)
    : TComponent(std::move(name)), impl_(std::move(impl)) {}
TControl::~TControl() = default;

// By value as the window-layer header declares it; built once per form.
// NOLINTNEXTLINE(performance-unnecessary-value-param)
TForm::TForm(std::string_view descriptionName, HandlerTable handlers)
    : TComponent(std::string(descriptionName)), impl_(std::make_unique<Impl>()) {
  const FormDescription description = ParseFormDescription(StoredFormDescription(descriptionName));
  SetName(description.name);
  const FontDescription windowFont = description.font.value_or(FontDescription{});
  const DensityScale density = DensityScaleFor(
      ScreenPixelsPerInch(SystemPixelsPerInch), DesignPixelsFromPoints(windowFont.points),
      [&](int pixels) { return impl_->TextHeightAt(windowFont, pixels); });
  impl_->MakeWindow(*this, description, density);
  CreateComponents(description, density, handlers);
  ResolveBuddies(description);
  ResolveTabOrder(description);
  impl_->Finish(description);
}

TForm::~TForm() {
  components_.clear();
}

void TForm::CreateComponents(const FormDescription& description, const DensityScale& density,
                             const HandlerTable& handlers) {
  for (const ComponentDescription& component : description.components) {
    components_.push_back(MakeComponent(component, impl_->CreateControl(component, density)));
    BindEvents(*components_.back(), component.onClick, handlers);
  }
}

// The parser has checked that buddies and tab stops name components.
void TForm::ResolveBuddies(const FormDescription& description) {
  for (std::size_t i = 0; i < description.components.size(); ++i) {
    if (const std::string& buddy = description.components[i].buddy; !buddy.empty()) {
      impl_->SetBuddy(static_cast<TControl&>(*components_[i]),
                      static_cast<TControl&>(*FindComponent(buddy)));
    }
  }
}

void TForm::ResolveTabOrder(const FormDescription& description) {
  std::vector<TControl*> order;
  order.reserve(description.tabOrder.size());
  for (const std::string& name : description.tabOrder)
    order.push_back(static_cast<TControl*>(FindComponent(name)));
  impl_->SetTabOrder(order);
}

TComponent* TForm::FindComponent(std::string_view name) const {
  const auto found = std::find_if(components_.begin(), components_.end(),
                                  [&](const auto& component) { return component->Name() == name; });
  return found != components_.end() ? found->get() : nullptr;
}

}  // namespace tf
