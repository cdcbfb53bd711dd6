#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>

#include <cstdint>

class QWidget;

// Tells when the window manager reports new frame extents for a top-level window. On X11 the
// report is a property change that may come well after the window appeared, with no move or
// resize of the window itself; elsewhere there is nothing to watch and the signal never comes.
class FrameExtentsWatcher final : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT
public:
    explicit FrameExtentsWatcher(QWidget* window);
    ~FrameExtentsWatcher() override;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

signals:
    // Emitted from the event loop once the toolkit has taken the new extents in.
    void changed();

private:
    QWidget* window_;
    uint32_t extentsAtom_ = 0;
};
