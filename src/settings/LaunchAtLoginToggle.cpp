// SPDX-License-Identifier: Apache-2.0
#include "LaunchAtLoginToggle.h"

#include "platform/LoginItemService.h"
#include "settings/CheckboxToggle.h"
#include "settings/WarningRow.h"

#include <QCheckBox>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>

LaunchAtLoginToggle::LaunchAtLoginToggle(platform::LoginItemService& service, QWidget* parent)
    : QWidget(parent), service(service),
      checkbox(new CheckboxToggle(tr("Launch at login"),
                                  tr("Start Lettrix automatically when you log in."), this)),
      warning(new WarningRow(this)) {
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(6);
    stack->addWidget(checkbox);
    stack->addWidget(warning);
    warning->hide();

    checkbox->checkBox()->setChecked(readStatus());
    // Bound to the value, not to clicks: any change, also one made by a re-read of the
    // status on appearance, is asked of the service.
    connect(checkbox->checkBox(), &QCheckBox::toggled, this, &LaunchAtLoginToggle::apply);
}

bool LaunchAtLoginToggle::isOn() const {
    return checkbox->checkBox()->isChecked();
}

bool LaunchAtLoginToggle::readStatus() const {
    return service.isEnabled();
}

void LaunchAtLoginToggle::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    checkbox->checkBox()->setChecked(readStatus());
}

void LaunchAtLoginToggle::apply(bool enable) {
    const std::optional<QString> failure = enable ? service.enable() : service.disable();
    if (!failure) {
        setError(std::nullopt);
        return;
    }
    setError(QStringLiteral("Couldn't ") +
             (enable ? QStringLiteral("enable") : QStringLiteral("disable")) +
             QStringLiteral(" launch-at-login: ") + *failure +
             QStringLiteral(". Try from your desktop's startup applications settings."));
    // After this update, show what the service reports. Putting the box back is not a
    // new request: asking again would replace the reason just shown with the outcome
    // of a request the user never made.
    QTimer::singleShot(0, this, [this] {
        const QSignalBlocker quiet(checkbox->checkBox());
        checkbox->checkBox()->setChecked(readStatus());
    });
}

void LaunchAtLoginToggle::setError(std::optional<QString> message) {
    error = std::move(message);
    if (error)
        warning->setMessage(*error);
    warning->setVisible(error.has_value());
}
