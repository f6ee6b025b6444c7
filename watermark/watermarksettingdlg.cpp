#include "watermarksettingdlg.h"

#include "imageplayer.h"
#include "ui_wmsettingdialog.h"
#include "zoeffectmodel.h"
#include "zoscreenfit.h"
#include "zolistitemwidget.h"
#include "zowatermarksettingwidget.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QImage>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>

namespace {

const QString kWatermark = QStringLiteral("Watermark");

// The frame the watermarks are placed on: the first slide picture; -1 x -1 without one.
QSize frameOf(const QStringList &slideImages)
{
    const QImage first(slideImages.isEmpty() ? QString() : slideImages.first());
    return first.isNull() ? QSize(-1, -1) : first.size();
}

} // namespace

WatermarkSettingDlg::WatermarkSettingDlg(QWidget *parent, const QString &taskName)
    : ZoDialog(parent, Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint)
    , m_form(new Ui::wmSettingDialog)
    , m_taskName(taskName)
{
    m_form->setupUi(this);

    m_panel = new ZoWatermarkSettingWidget("Watermark", m_form->effectControlPanel, nullptr);
    connect(m_panel, &ZoWatermarkSettingWidget::applyAll, this, &WatermarkSettingDlg::slotApply);
    // On a short screen the settings scroll rather than push the dialog's
    // bottom off it.
    m_panelScroll = new QScrollArea(m_form->effectControlPanel);
    m_panelScroll->setObjectName(QStringLiteral("effectControlScroll"));
    m_panelScroll->setFrameShape(QFrame::NoFrame);
    m_panelScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_panelScroll->setWidgetResizable(true);
    m_panelScroll->setWidget(m_panel);
    m_panel->installEventFilter(this);
    auto *panelLayout = new QHBoxLayout(m_form->effectControlPanel);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    panelLayout->addWidget(m_panelScroll);
    // 220 wide, unless the fonts in use need more for the labels; wider by
    // the scroll bar while one shows.
    m_panelWidth = qMax(220, m_panel->minimumSizeHint().width());
    m_form->effectControlPanel->setFixedWidth(m_panelWidth);
    // The scroll area shows and hides the bar's container, not the bar.
    m_panelScroll->verticalScrollBar()->parentWidget()->installEventFilter(this);

    m_player = new ImagePlayer(m_form->preViewFrame);
    m_player->setMinimumWidth(300);
    auto *playerLayout = new QHBoxLayout(m_form->preViewFrame);
    playerLayout->setContentsMargins(0, 0, 0, 0);
    playerLayout->addWidget(m_player);

    setWindowTitle(title());
    m_form->buttonApply->setEnabled(false);
    connect(m_form->buttonApply, &QPushButton::clicked, this, &WatermarkSettingDlg::on_apply);
    connect(m_form->buttonOK, &QPushButton::clicked, this, &WatermarkSettingDlg::on_ok);
    connect(m_form->buttonCancel, &QPushButton::clicked, this, &WatermarkSettingDlg::on_cancel);

    enableRestoreFrameGeometry(false, false, false);
    setSizingEnabled(true);
    setAllWindowTitle(title());
}

WatermarkSettingDlg::~WatermarkSettingDlg()
{
    // The views still point at the model; they forget it before it goes.
    m_player->clearModel();
    delete m_model;
    delete m_form;
}

QString WatermarkSettingDlg::title() const
{
    return tr("Watermark") + QStringLiteral(" - %1").arg(m_taskName);
}

ZoEffectModel *WatermarkSettingDlg::model() const
{
    return m_model;
}

ImagePlayer *WatermarkSettingDlg::player() const
{
    return m_player;
}

ZoWatermarkSettingWidget *WatermarkSettingDlg::panel() const
{
    return m_panel;
}

void WatermarkSettingDlg::showModel(const QStringList &slideImages, ZoEffectModel *model)
{
    m_form->buttonApply->setEnabled(false);
    const QSize frame = frameOf(slideImages);
    // Placed on slides of another size (Apply to All Items): shown where this
    // deck's video gets it. The same watermark, so nothing to apply; neither
    // is a text measured again by the first drawing.
    model->fitToFrame(frame.width(), frame.height());
    m_model = model;
    m_player->setData(slideImages, m_model);
    connect(m_model, &ZoEffectModel::effectDataChanged, this, &WatermarkSettingDlg::on_datadirty);
    if (frame.isValid())
        m_panel->setImageInfo({{QStringLiteral("w"), frame.width()}, {QStringLiteral("h"), frame.height()}});
    m_panel->setModel(m_model);
}

void WatermarkSettingDlg::setData(QStringList slideImages, ZoEffectModel *model)
{
    if (m_model) {
        if (m_form->buttonApply->isEnabled())
            emit apply(m_model);
        m_player->clearModel();
        delete m_model;
        m_model = nullptr;
    }
    showModel(slideImages, model);
    const QSize frame = frameOf(slideImages);
    m_model->setValue(QStringLiteral("wm_hposition"), frame.width() * 0.1, kWatermark, -1);
    m_model->setValue(QStringLiteral("wm_vposition"), frame.height() * 0.1, kWatermark, -1);
}

void WatermarkSettingDlg::replaceData(QStringList slideImages, ZoEffectModel *model)
{
    if (m_model) {
        m_player->clearModel();
        delete m_model;
        m_model = nullptr;
    }
    showModel(slideImages, model);
    m_panel->selectFirstRow();
}

void WatermarkSettingDlg::on_apply()
{
    if (m_model)
        emit apply(m_model);
    m_form->buttonApply->setEnabled(false);
}

void WatermarkSettingDlg::on_ok()
{
    if (m_form->buttonApply->isEnabled()) {
        if (m_model)
            emit apply(m_model);
        m_form->buttonApply->setEnabled(false);
    }
    close();
}

void WatermarkSettingDlg::on_cancel()
{
    close();
}

void WatermarkSettingDlg::reject()
{
    close();
}

void WatermarkSettingDlg::closeEvent(QCloseEvent *event)
{
    emit waterDlgClose();
    event->accept();
}

void WatermarkSettingDlg::showEvent(QShowEvent *event)
{
    ZoDialog::showEvent(event);
    fitToScreen();
}

bool WatermarkSettingDlg::eventFilter(QObject *watched, QEvent *event)
{
    // The settings of the other kind of watermark came in. A dialog the user
    // made smaller stays so while the settings need what they needed.
    if (watched == m_panel && event->type() == QEvent::LayoutRequest && isVisible()
        && m_panel->minimumSizeHint().height() != m_panelHeight) {
        fitToScreen(true);
    }
    // Later: a new width now would lay out the scroll area inside its own change.
    QScrollBar *scrollBar = m_panelScroll->verticalScrollBar();
    if (watched == scrollBar->parentWidget() && (event->type() == QEvent::Show || event->type() == QEvent::Hide)) {
        QMetaObject::invokeMethod(this, [this, scrollBar] {
            const int bar = scrollBar->isVisibleTo(m_panelScroll) ? scrollBar->sizeHint().width() : 0;
            m_form->effectControlPanel->setFixedWidth(m_panelWidth + bar);
        }, Qt::QueuedConnection);
    }
    return ZoDialog::eventFilter(watched, event);
}

void WatermarkSettingDlg::fitToScreen(bool onlyToGrow)
{
    QScreen *screen = this->screen();
    if (!screen || !isVisible())
        return;
    layout()->activate();
    const QRect area = screen->availableGeometry();
    // Before the window manager has framed it, the owner's frame is the best guess.
    QMargins decoration = ZoScreenFit::decorationOf(this);
    if (decoration.isNull() && parentWidget())
        decoration = ZoScreenFit::decorationOf(parentWidget()->window());
    m_panelHeight = m_panel->minimumSizeHint().height();
    const int missing = m_panelHeight - m_panelScroll->viewport()->height();
    // A size the settings fit in is the user's to keep.
    if (onlyToGrow && missing <= 0)
        return;
    QSize inner = size();
    inner.rheight() += qMax(0, missing);
    inner = inner.boundedTo(area.size().shrunkBy(decoration)).expandedTo(minimumSize());
    if (inner != size())
        resize(inner);
    const QRect outer(frameGeometry().topLeft(), inner.grownBy(decoration));
    if (!area.contains(outer))
        move(ZoScreenFit::keptInside(outer, area));
}

void WatermarkSettingDlg::on_datadirty()
{
    m_form->buttonApply->setEnabled(true);
}

void WatermarkSettingDlg::slotApply()
{
    emit applyAll();
}

void WatermarkSettingDlg::retranslate()
{
    setWindowTitle(title());
    m_panel->retranslate();
    m_form->retranslateUi(this);
    m_player->retranslate();
    setAllWindowTitle(title());
}
