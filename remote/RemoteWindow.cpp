/*
 * Builds the option form and shows either a running service's address as QR code and text, or a
 * line saying why there is none. Edits leave through settingsChanged with a whole RemoteSettings
 * read back from the widgets; nothing is applied or stored here. Every change of the service goes
 * through showService, which keeps the pointer without owning it and redraws through showAddress.
 */
#include "RemoteWindow.h"

#include "RemoteModule.h"
#include "RemoteServer.h"
#include "TicketDrawing.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// A phone's camera reads a code of this many pixels a module at arm's length off a monitor.
constexpr int QrModuleSize = 4;
constexpr int QuietModules = 4;

} // namespace

RemoteWindow::RemoteWindow(QWidget* parent) : QWidget(parent, Qt::Tool) {
    setWindowTitle(QStringLiteral("リモート表示"));
    auto* layout = new QVBoxLayout(this);
    chkEnabled = new QCheckBox(QStringLiteral("ブラウザーで表示器と操作盤を使う"), this);
    txtPort = new QSpinBox(this);
    // Port 0 is kept out, and the top value still fits the quint16 that settings() casts to.
    txtPort->setRange(1, 65535);
    txtPort->setValue(RemoteOptions::DefaultPort);
    chkNetwork =
        new QCheckBox(QStringLiteral("ローカルネットワークのほかの機器からも使う"), this);
    chkBoardOpen = new QCheckBox(QStringLiteral("表示器のページはトークンなしで見られる"), this);
    auto* form = new QFormLayout;
    form->addRow(chkEnabled);
    form->addRow(QStringLiteral("ポート番号"), txtPort);
    form->addRow(chkNetwork);
    form->addRow(chkBoardOpen);
    layout->addLayout(form);
    picQr = new QLabel(this);
    picQr->setAlignment(Qt::AlignCenter);
    lblAddress = new QLabel(this);
    lblAddress->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lblAddress->setWordWrap(true);
    cmdNewToken =
        new QPushButton(QStringLiteral("新しいトークン（前のものは使えなくなります）"), this);
    layout->addWidget(picQr);
    layout->addWidget(lblAddress);
    layout->addWidget(cmdNewToken);
    for (QCheckBox* box : {chkEnabled, chkNetwork, chkBoardOpen})
        connect(box, &QCheckBox::toggled, this, &RemoteWindow::optionsEdited);
    // Not valueChanged: typing 8080 would then tell of ports 8, 80 and 808 on the way. This signal
    // also comes when the field is left unchanged, so settingsChanged may repeat the same
    // settings.
    connect(txtPort, &QSpinBox::editingFinished, this, &RemoteWindow::optionsEdited);
    connect(cmdNewToken, &QPushButton::clicked, this, &RemoteWindow::newTokenAsked);
    showAddress();
}

RemoteSettings RemoteWindow::settings() const {
    RemoteSettings settings;
    settings.enabled = chkEnabled->isChecked();
    settings.options.port = quint16(txtPort->value());
    settings.options.allowNetwork = chkNetwork->isChecked();
    settings.options.boardWithoutToken = chkBoardOpen->isChecked();
    return settings;
}

// setChecked emits toggled at once, so without showing_ the first changed box would send out
// settings still holding the old values of the fields below it.
void RemoteWindow::setSettings(const RemoteSettings& settings) {
    showing_ = true;
    chkEnabled->setChecked(settings.enabled);
    txtPort->setValue(settings.options.port);
    chkNetwork->setChecked(settings.options.allowNetwork);
    chkBoardOpen->setChecked(settings.options.boardWithoutToken);
    showing_ = false;
}

void RemoteWindow::optionsEdited() {
    if (!showing_)
        emit settingsChanged(settings());
}

void RemoteWindow::showService(const RemoteServer* service) {
    service_ = service;
    showAddress();
}

void RemoteWindow::showAddress() {
    cmdNewToken->setEnabled(service_ != nullptr);
    if (!service_) {
        picQr->clear();
        lblAddress->setText(QStringLiteral("停止中"));
        return;
    }
    const QString address = service_->pairingAddress();
    // Text that cannot be encoded gives a null image and so an empty picture; the address lines
    // still appear.
    picQr->setPixmap(QPixmap::fromImage(qrCode(address, QrModuleSize)));
    lblAddress->setText(service_->pairingLines());
}

void RemoteWindow::showStartFailure(quint16 port) {
    // Must come first: showAddress writes its own stopped text, which the next line replaces.
    showService(nullptr);
    lblAddress->setText(
        QStringLiteral("ポート %1 で始められませんでした。ほかのポート番号を選んでください。")
            .arg(port));
}

void RemoteWindow::showModuleMissing() {
    showService(nullptr);
    lblAddress->setText(RemoteModule::missingText());
}

QImage RemoteWindow::qrCode(const QString& text, int moduleSize) {
    const std::optional<BarcodeModules> modules =
        TicketDrawing::encodeBarcode(TicketItem::Symbology::Qr, text);
    if (!modules)
        return {};
    // The quiet zone counts on both sides: 21 modules at 4 pixels give (21 + 8) * 4 = 116 pixels.
    const int side = (modules->width + 2 * QuietModules) * moduleSize;
    QImage image(side, (modules->rows + 2 * QuietModules) * moduleSize, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    for (int row = 0; row < modules->rows; ++row) {
        for (int column = 0; column < modules->width; ++column) {
            // Only dark modules are painted, shifted past the quiet zone; the white fill is the
            // rest.
            if (modules->at(row, column))
                painter.fillRect((column + QuietModules) * moduleSize,
                                 (row + QuietModules) * moduleSize, moduleSize, moduleSize,
                                 Qt::black);
        }
    }
    return image;
}
