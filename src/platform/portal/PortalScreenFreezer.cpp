// SPDX-License-Identifier: Apache-2.0
#include "PortalScreenFreezer.h"

#include "common/Log.h"
#include "platform/portal/PortalBus.h"
#include "platform/portal/PortalHostRegistry.h"
#include "platform/portal/PortalRequest.h"
#include "platform/portal/ScreenshotFile.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

namespace platform {

namespace {

// A request given up on stays to remove the picture in case the user answers the
// desktop's dialog later, but not for ever.
constexpr std::chrono::minutes kLateAnswerWindow{5};

// Turns a failed portal call into the message shown to the user, splitting a missing portal from
// one without screenshots.
QString callFailure(const QDBusError& error) {
    switch (error.type()) {
    case QDBusError::ServiceUnknown:
    case QDBusError::NoServer:
    case QDBusError::Disconnected:
        return QStringLiteral("No desktop portal answers on this session; install "
                              "xdg-desktop-portal and the portal back end of this desktop.");
    case QDBusError::UnknownInterface:
    case QDBusError::UnknownMethod:
    case QDBusError::UnknownObject:
        return QStringLiteral("This desktop's portal offers no screenshots.");
    default:
        return QStringLiteral("The screenshot portal failed: %1").arg(error.message());
    }
}

QString secondsText(std::chrono::milliseconds time) {
    // Seconds with up to three significant digits: 10000 ms gives "10", 2500 ms gives "2.5".
    return QString::number(time.count() / 1000.0, 'g', 3);
}

// Removes the picture of an answer that came after the request was given up.
void discardLateAnswer(PortalRequest* request) {
    // Response 0 means the desktop took a picture; take reads and deletes its file, and the image
    // is thrown away.
    QObject::connect(request, &PortalRequest::answered, request,
                     [request](uint response, const QVariantMap& results) {
                         if (response == 0)
                             ScreenshotFile::take(results.value(QStringLiteral("uri")).toString());
                         request->deleteLater();
                     });
    // The request is the context of these connections, so whichever comes first of the answer, a
    // call failure or the five-minute timer deletes it, and the other two go with it.
    QObject::connect(request, &PortalRequest::callFailed, request, &QObject::deleteLater);
    QTimer::singleShot(kLateAnswerWindow, request, &QObject::deleteLater);
}

} // namespace

PortalScreenFreezer::PortalScreenFreezer(QDBusConnection bus,
                                         std::shared_ptr<PortalHostRegistry> registry,
                                         std::chrono::milliseconds answerTimeout,
                                         ScreenLayout layout, QObject* parent)
    : ScreenFreezer(parent), bus(bus), registry(std::move(registry)), answerTimeout(answerTimeout),
      layout(layout ? std::move(layout) : ScreenLayout(qtScreens)), deadline(new QTimer(this)) {
    deadline->setSingleShot(true);
    connect(deadline, &QTimer::timeout, this, &PortalScreenFreezer::onTimeout);
}

PortalScreenFreezer::~PortalScreenFreezer() = default;

std::vector<ScreenPlace> PortalScreenFreezer::qtScreens() {
    std::vector<ScreenPlace> places;
    for (const QScreen* screen : QGuiApplication::screens())
        places.push_back(ScreenPlace{QRectF(screen->geometry()), screen->devicePixelRatio()});
    return places;
}

void PortalScreenFreezer::freeze() {
    // A running deadline marks a freeze in progress; the extra call returns, and its caller gets
    // the frozen or failed signal of the one under way.
    if (deadline->isActive())
        return;
    // The deadline is started before registration, so its timeout also bounds the wait for the
    // host registry.
    deadline->start(answerTimeout);
    // Registration comes first; it is tried once for the whole connection. Either way
    // the outcome is reported after freeze() has returned.
    QTimer::singleShot(0, this, [this] { registry->whenTried(this, [this] { request(); }); });
}

void PortalScreenFreezer::request() {
    if (!deadline->isActive() || current)
        return; // timed out while registering, or already asked
    // Parented to this so it is deleted with the freezer; current is a QPointer, so it becomes
    // null if the request is deleted elsewhere.
    auto* pending = new PortalRequest(bus, this);
    current = pending;
    connect(pending, &PortalRequest::answered, this, &PortalScreenFreezer::onAnswer);
    connect(pending, &PortalRequest::callFailed, this,
            [this](const QDBusError& error) { finish(callFailure(error)); });
    // The empty string is the parent window argument; interactive false asks the desktop for the
    // whole screen without a picking dialog.
    pending->start(portal::kScreenshotInterface, QStringLiteral("Screenshot"), {QString()},
                   {{QStringLiteral("interactive"), false}});
}

void PortalScreenFreezer::onAnswer(uint response, const QVariantMap& results) {
    if (response == 1) {
        finish(QStringLiteral("The screenshot was cancelled."));
        return;
    }
    // Any response other than 0 or 1, such as 2, is reported as a refusal.
    if (response != 0) {
        finish(QStringLiteral("The desktop refused the screenshot; if Lettrix was denied "
                              "screenshots, allow them again on the Permissions page."));
        return;
    }
    // take also removes the file, so the desktop's copy does not stay on disk.
    const ScreenshotFile file =
        ScreenshotFile::take(results.value(QStringLiteral("uri")).toString());
    if (!file.error.isEmpty()) {
        finish(QStringLiteral("The desktop's screenshot could not be used: %1.").arg(file.error));
        return;
    }
    // The single picture is split to the screen places the layout returns at this moment.
    const ScreenshotLayout mapped = ScreenshotLayout::split(file.image, layout());
    if (!mapped.error.isEmpty()) {
        finish(QStringLiteral("The desktop's screenshot could not be used: %1.").arg(mapped.error));
        return;
    }
    finish(QString(), mapped.desktop);
}

void PortalScreenFreezer::onTimeout() {
    if (current) {
        // Cutting this freezer's connections first keeps a late answer from reaching onAnswer; the
        // request then cleans up after itself.
        disconnect(current, nullptr, this, nullptr);
        discardLateAnswer(current);
        current = nullptr;
    }
    const QString reason =
        QStringLiteral("The desktop did not answer the screenshot request within %1 s; if it "
                       "is asking whether Lettrix may take screenshots, answer and try again.")
            .arg(secondsText(answerTimeout));
    qCWarning(Log::capture, "portal: %s", qPrintable(reason));
    // Emitted directly instead of through finish: the deadline has already fired and current was
    // detached above.
    emit failed(reason);
}

void PortalScreenFreezer::finish(const QString& failure, const FrozenDesktop& desktop) {
    // Stopping the deadline lets the next freeze() start a new request.
    deadline->stop();
    if (current) {
        // deleteLater because finish can run from inside one of the request's own signals.
        current->deleteLater();
        current = nullptr;
    }
    if (failure.isEmpty()) {
        emit frozen(desktop);
        return;
    }
    qCWarning(Log::capture, "portal: %s", qPrintable(failure));
    emit failed(failure);
}

} // namespace platform
