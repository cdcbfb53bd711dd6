#pragma once

#include "RemoteSettings.h"

#include <QWidget>

class QCheckBox;
class QLabel;
class QPushButton;
class QSpinBox;
class RemoteServer;

// "リモート表示": the web service's options (on or off, the port, the local network, the board
// page without the token) and, while it runs, the phone panel's address as a QR code and as
// text, with the token that address holds and a button that makes a new one (the old one then
// opens nothing). Opened from the panel's fold-out.
class RemoteWindow : public QWidget {
    Q_OBJECT
public:
    explicit RemoteWindow(QWidget* parent = nullptr);

    RemoteSettings settings() const;
    void setSettings(const RemoteSettings& settings);
    // The running service, or null while it is off; its address and token are shown, as they
    // are when shown again after a new token. The application shows null before it ends one.
    void showService(const RemoteServer* service);
    // The service could not start on this port (taken by another program).
    void showStartFailure(quint16 port);
    // There is no service to start: its module cannot be opened.
    void showModuleMissing();

    // The phone panel's address as a QR code, `moduleSize` pixels a module, with the quiet
    // zone around it; null when it cannot be encoded.
    static QImage qrCode(const QString& text, int moduleSize);

    QCheckBox* chkEnabled = nullptr;
    QSpinBox* txtPort = nullptr;
    QCheckBox* chkNetwork = nullptr;
    QCheckBox* chkBoardOpen = nullptr;
    QLabel* picQr = nullptr;
    QLabel* lblAddress = nullptr;
    QPushButton* cmdNewToken = nullptr;

signals:
    // The user changed an option; the application applies and keeps it.
    void settingsChanged(const RemoteSettings& settings);
    void newTokenAsked();

private:
    void showAddress();
    void optionsEdited();

    const RemoteServer* service_ = nullptr;
    bool showing_ = false; // options set from code tell no change
};
