/*
 * Builds the page for two folder paths: for each one a caption, a text box with a chooser button
 * beside it, and a button below that opens the folder. The constructor creates, names and places
 * the widgets but connects no signals and fills in no paths itself; the public arrays give the
 * owner access for that.
 */
#include "DataFolderPage.h"

#include "OptionParts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace OptionParts;

DataFolderPage::DataFolderPage(QWidget* parent)
    : QGroupBox(QStringLiteral("運賃データと放送用データ"), parent) {
    setObjectName(indexed("Frame1", 0));
    const std::array<QString, 2> captions{
        QStringLiteral("運賃データ(*.hy3)のあるフォルダー："),
        QStringLiteral("放送用データ(*****Tp.csv)のあるフォルダー：")};
    const std::array<QString, 2> openCaptions{
        QStringLiteral("上記運賃データの場所をエクスプローラで開く"),
        QStringLiteral("上記放送用データの場所をエクスプローラで開く")};
    const std::array<QString, 2> labelNames{QStringLiteral("lblFareDataFolder"),
                                            QStringLiteral("lblTapeDataFolder")};

    QVBoxLayout* page = column(this);
    page->setContentsMargins(10, 10, 10, 10);
    // One index ties a folder's widgets together: 0 is the fare data and 1 the announcement data,
    // in the arrays as in the object names.
    for (int i = 0; i < 2; ++i) {
        page->addWidget(label(this, labelNames[i], captions[i]));
        Text2[i] = textBox(this, indexed("Text2", i));
        Command3[i] = chooserButton(this, indexed("Command3", i));
        QHBoxLayout* pathRow = row();
        pathRow->addWidget(Text2[i]);
        pathRow->addWidget(Command3[i]);
        page->addLayout(pathRow);
        Command10[i] = button(this, indexed("Command10", i), openCaptions[i]);
        QHBoxLayout* openRow = row();
        openRow->addWidget(Command10[i]);
        openRow->addStretch();
        page->addLayout(openRow);
        page->addSpacing(16);
    }
    page->addStretch();
}
