/*
 * Listens to the application's native X11 events and turns a change of one window's frame-extents
 * property into the changed signal. The constructor looks the property's atom up once and installs
 * the filter only if that worked. A nonzero atom therefore also tells the destructor that there is
 * a filter to remove. Without XCB the atom stays 0 and the filter is not installed.
 */
#include "FrameExtentsWatcher.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QWidget>

#if KNR_HAVE_XCB
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

#include <cstdlib>
#endif

namespace {

#if KNR_HAVE_XCB
xcb_connection_t* x11Connection() {
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

uint32_t frameExtentsAtom(xcb_connection_t* connection) {
    static const char name[] = "_NET_FRAME_EXTENTS";
    // The length leaves out the closing zero (18 of 19 bytes); the 0 before it has the server
    // create the atom if it does not exist yet.
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection, 0, uint16_t(sizeof name - 1), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    if (!reply)
        return 0;
    const uint32_t atom = reply->atom;
    // xcb allocates the reply with malloc and leaves it to the caller to free.
    std::free(reply);
    return atom;
}
#endif

} // namespace

FrameExtentsWatcher::FrameExtentsWatcher(QWidget* window) : QObject(window), window_(window) {
#if KNR_HAVE_XCB
    if (xcb_connection_t* connection = x11Connection()) {
        extentsAtom_ = frameExtentsAtom(connection);
        if (extentsAtom_ != 0)
            QCoreApplication::instance()->installNativeEventFilter(this);
    }
#endif
}

FrameExtentsWatcher::~FrameExtentsWatcher() {
    // The application object may already be gone when the window is destroyed.
    if (extentsAtom_ != 0 && QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool FrameExtentsWatcher::nativeEventFilter(const QByteArray& eventType, void* message,
                                            qintptr*) {
#if KNR_HAVE_XCB
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit only marks events sent by another client, so it is masked off before comparing.
    if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
        return false;
    const auto* property = static_cast<const xcb_property_notify_event_t*>(message);
    // internalWinId, unlike winId, does not create a native window as a side effect.
    if (property->atom == extentsAtom_ && property->window == window_->internalWinId())
        // Queued: the toolkit reads the new extents when it handles this same event.
        QMetaObject::invokeMethod(this, &FrameExtentsWatcher::changed, Qt::QueuedConnection);
#else
    Q_UNUSED(eventType);
    Q_UNUSED(message);
#endif
    // False lets Qt go on handling the event, which it must do to learn the new extents.
    return false;
}
