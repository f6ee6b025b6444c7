/*
 * Builds a fixed-size properties dialog for one task's presentation file. It has a caption column
 * and a value column, a folder row with an Open button, and an OK button under a one-pixel
 * separator. The constructor sets the title from the file name, then builds the widgets, then
 * fills the values. The values come from PPTInfoParser, QFileInfo and the task's "slider_count"
 * data. Open checks that the shown folder exists before asking the desktop to open it.
 */
#include "zopptfileinfodlg.h"

#include "pptinfoparser.h"
#include "vorpaneunits.h"
#include "zo.h"
#include "zodesktop.h"
#include "zomessagebox.h"
#include "zomtaskitem.h"
#include "zopref.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {
// Indexes both m_captions and m_values; its order must match the caption texts in setupUi.
enum Row { FileName, SlideCount, Location, FileSize, Created };
}

ZoPPTFileInfoDlg::ZoPPTFileInfoDlg(ZomTaskItem *task, QWidget *parent)
    : ZoDialog(parent, Qt::WindowSystemMenuHint | Qt::MSWindowsFixedSizeDialogHint)
    , m_task(task)
    , m_path(QDir::toNativeSeparators(task->url()))
{
    setObjectName(QStringLiteral("ZoPPTFileInfoDlg"));
    setAllWindowTitle(tr("Properties-") + QFileInfo(m_path).fileName());
    setupUi();
    // Must come after setupUi, since it writes into the labels that setupUi creates.
    fillInfo();
    setFocusPolicy(Qt::WheelFocus);
}

ZoPPTFileInfoDlg::~ZoPPTFileInfoDlg() = default;

void ZoPPTFileInfoDlg::setupUi()
{
    // Same order as the Row enum, so captions[i] belongs to m_values[i].
    const QString captions[5] = {tr("File Name:"), tr("Slide Count:"), tr("Location:"), tr("File Size:"),
                                 tr("Created:")};
    auto *captionColumn = new QVBoxLayout;
    auto *valueColumn = new QVBoxLayout;
    valueColumn->setSpacing(6);
    for (int i = 0; i < 5; ++i) {
        m_captions[i] = new QLabel(captions[i], this);
        m_values[i] = new QLabel(this);
        m_values[i]->setContextMenuPolicy(Qt::NoContextMenu);
        // Values can be selected with the mouse for copying, but they have no context menu.
        m_values[i]->setTextInteractionFlags(Qt::TextSelectableByMouse);
        // The buddy link lets a caption's mnemonic move focus to its value.
        m_captions[i]->setBuddy(m_values[i]);
        captionColumn->addWidget(m_captions[i]);
    }
    m_captions[Location]->setObjectName(QStringLiteral("Location"));
    m_values[Location]->setObjectName(QStringLiteral("LocationEdit"));

    m_openButton = new QPushButton(tr("Open"), this);
    m_openButton->setObjectName(QStringLiteral("PerportyOpen"));
    m_openButton->setToolTip(tr("Open"));
    m_openButton->setAutoDefault(false);
    // Wide enough for its word in every language.
    m_openButton->setFixedWidth(m_openButton->sizeHint().width());
    m_okButton = new QPushButton(tr("OK"), this);
    m_okButton->setObjectName(QStringLiteral("PerportyOk"));
    m_okButton->setToolTip(tr("OK"));
    m_okButton->setAutoDefault(true);
    m_okButton->setDefault(true);

    // Values are added in Row order; only Location shares a row with the Open button and takes the
    // spare width (stretch 1).
    for (int i = 0; i < 5; ++i) {
        if (i != Location) {
            valueColumn->addWidget(m_values[i]);
            continue;
        }
        auto *folderRow = new QHBoxLayout;
        folderRow->setContentsMargins(1, 1, 1, 1);
        folderRow->addWidget(m_values[i], 1);
        folderRow->addWidget(m_openButton);
        valueColumn->addLayout(folderRow);
    }

    // Each caption stands level with its value, also beside the taller folder row.
    captionColumn->setSpacing(valueColumn->spacing());
    // Each caption is at least as tall as its value. The Location caption also covers the button
    // and the folder row's 1-pixel top and bottom margins, hence the +2.
    for (int i = 0; i < 5; ++i)
        m_captions[i]->setMinimumHeight(m_values[i]->sizeHint().height());
    m_captions[Location]->setMinimumHeight(qMax(m_values[Location]->sizeHint().height(),
                                                m_openButton->sizeHint().height()) + 2);

    auto *topRow = new QHBoxLayout;
    topRow->setContentsMargins(1, 1, 0, 1);
    // Captions get one quarter of the width and values three quarters.
    topRow->addLayout(captionColumn, 1);
    topRow->addLayout(valueColumn, 3);

    auto *buttonRow = new QHBoxLayout;
    buttonRow->setContentsMargins(0, 0, 1, 0);
    buttonRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    buttonRow->addWidget(m_okButton);

    auto *separator = new QWidget(this);
    separator->setFocusPolicy(Qt::NoFocus);
    separator->setFixedHeight(1);
    separator->setAutoFillBackground(true);
    // Filling the separator's background gives a coloured line one pixel high.
    separator->setPalette(QPalette(QColor(127, 127, 0)));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 10, 10, 10);
    layout->addLayout(topRow);
    layout->addWidget(separator);
    layout->addLayout(buttonRow);

    // OK is the default button, so Enter closes the dialog as well.
    connect(m_okButton, &QPushButton::clicked, this, &ZoPPTFileInfoDlg::close);
    connect(m_openButton, &QPushButton::clicked, this, &ZoPPTFileInfoDlg::slot_OpenSpecialFolder);
    m_okButton->setFocus(Qt::OtherFocusReason);
}

void ZoPPTFileInfoDlg::fillInfo()
{
    const PPTFileInfo record = PPTInfoParser::getFileInfo(m_path);
    const QFileInfo info(m_path);
    m_values[FileName]->setText(info.fileName());
    // The slide count comes from the task rather than the parser; an empty value shows as "--".
    const QString count = m_task->data(QStringLiteral("slider_count")).toString();
    m_values[SlideCount]->setText(count.isEmpty() ? QStringLiteral("--") : count);
    m_values[Location]->setText(QDir::toNativeSeparators(info.absolutePath()));
    // Size and creation time come from the parser's record, not from QFileInfo.
    m_values[FileSize]->setText(Vorpaneunits::FormatFileSize(record.size));
    m_values[Created]->setText(record.created.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
}

void ZoPPTFileInfoDlg::slot_OpenSpecialFolder()
{
    // The folder is read back from its label, so Open acts on the absolute folder shown. A folder
    // that is gone and a failed open get separate messages.
    const QString folder = m_values[Location]->text();
    if (!QDir(folder).exists())
        ZoMessageBox::info(tr("Cannot open %1.\nThe path is unavailable.").arg(folder), ZoPref::product_name(), this,
                           true);
    else if (!ZoDesktop::openPath(folder))
        ZoMessageBox::info(Zo::noProgramText(folder), ZoPref::product_name(), this, true);
}
