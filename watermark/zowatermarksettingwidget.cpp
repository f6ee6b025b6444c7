/*
 * Builds the watermark settings panel and keeps its controls and the effect model in step in both
 * directions. The constructor pairs each spin box with its slider and routes control signals to
 * on_* slots, which write a key of the current row only when its value differs. slotDataChanged
 * goes the other way: it pushes model changes into the controls under signal blockers so they do
 * not echo back. slotdataReady has to run whenever a model arrives, and updateForCurrentRow
 * re-syncs buttons, panel, controls and the restore action to the selected row.
 */
#include "zowatermarksettingwidget.h"

#include "ui_effectwatermarksetting.h"
#include "zoeffectmodel.h"
#include "zolistitemwidget.h"
#include "zolog.h"
#include "zomessagebox.h"
#include "zopref.h"

#include <QAction>
#include <QFontInfo>
#include <QMenu>
#include <QTimer>

namespace {

const QString kWatermark = QStringLiteral("Watermark");
// Preference key for the user's colours; on_userAddColor keeps at most five, newest first.
const QString kUserColors = QStringLiteral("wm_userdefinedFontColor");
// Row labels whose selected property is true get the second colour; updateForCurrentRow sets this
// sheet after marking the current row.
const char *const kSelectedStyle = "QLabel{color: #000000;} QLabel[selected='true']{color: #FF8040;}";
// Upper bound of both picture size boxes.
const int kMaxImageSide = 2000;
// Upper bound of the font size box.
const int kMaxFontSize = 1638;
// Lower bound of the picture size boxes when no stored minimum applies.
const int kMinimumSide = 16;

// The link works both ways without looping, because QSpinBox and QSlider emit valueChanged only
// when the value really changes.
void pairControls(QSpinBox *spin, QSlider *slider)
{
    QObject::connect(spin, QOverload<int>::of(&QSpinBox::valueChanged), slider, &QSlider::setValue);
    QObject::connect(slider, &QSlider::valueChanged, spin, &QSpinBox::setValue);
}

void setPairRange(QSpinBox *spin, QSlider *slider, int minimum, int maximum)
{
    spin->setRange(minimum, maximum);
    slider->setRange(minimum, maximum);
}

// Both are set so the pair agrees even while their signals are blocked.
void setPairValue(QSpinBox *spin, QSlider *slider, int value)
{
    spin->setValue(value);
    slider->setValue(value);
}

// Fonts that are not installed are substituted; what counts is what is drawn.
QString resolvedFamily(const QFont &font)
{
    return QFontInfo(font).family();
}

} // namespace

// setupUi must run first, since everything after it uses m_form. createList must run before
// m_list's currentRowChanged is connected, because it creates m_list. initControls runs after the
// connections, so its setValue calls reach the on_* slots; those write nothing while there is no
// model or no selection.
ZoWatermarkSettingWidget::ZoWatermarkSettingWidget(const char *type, QWidget *parent, const char *name)
    : ZoEffectSettingBase(type, parent, name)
    , m_form(new Ui::EffectWatermarkSetting)
{
    m_form->setupUi(this);

    auto *menu = new QMenu(this);
    m_restoreAction = menu->addAction(tr("Restore Defaults"));
    menu->addSeparator();
    m_applyAllAction = menu->addAction(tr("Apply to All Items"));
    m_form->restoreBtn->setMenu(menu);
    connect(m_restoreAction, &QAction::triggered, this, &ZoWatermarkSettingWidget::on_restoreDefaults);
    connect(m_applyAllAction, &QAction::triggered, this, &ZoWatermarkSettingWidget::on_applyTo);

    createList();
    m_form->imageWatermarkSettingPanel->hide();
    m_form->textWatermarkSettingPanel->show();

    pairControls(m_form->vPosSpinBox, m_form->vPosSlider);
    pairControls(m_form->hPosSpinBox, m_form->hPosSlider);
    pairControls(m_form->transSpinBox, m_form->transSlider);
    connect(m_form->vPosSlider, &QSlider::valueChanged, this, &ZoWatermarkSettingWidget::on_vPositionChanged);
    connect(m_form->vPosSpinBox, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &ZoWatermarkSettingWidget::on_vPositionChanged);
    connect(m_form->hPosSlider, &QSlider::valueChanged, this, &ZoWatermarkSettingWidget::on_hPositionChanged);
    connect(m_form->hPosSpinBox, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &ZoWatermarkSettingWidget::on_hPositionChanged);
    connect(m_form->transSlider, &QSlider::valueChanged, this, &ZoWatermarkSettingWidget::on_transChanged);
    connect(m_form->transSpinBox, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &ZoWatermarkSettingWidget::on_transChanged);
    connect(m_form->heightSpinBox, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &ZoWatermarkSettingWidget::on_imageWm_heightChanged);
    connect(m_form->widthspinBox, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &ZoWatermarkSettingWidget::on_imageWm_widthChanged);
    connect(m_form->KeepARcheckBox, &QCheckBox::stateChanged, this, &ZoWatermarkSettingWidget::on_keepImageRatio);
    connect(m_list, &QListWidget::currentRowChanged, this, &ZoWatermarkSettingWidget::on_selectedItemChanged);
    connect(m_form->fontComboBox, &QFontComboBox::currentFontChanged, this,
            &ZoWatermarkSettingWidget::on_fontChanged);
    connect(m_form->colorComboBox, &QtColorComboBox::activated, this, &ZoWatermarkSettingWidget::on_colorChanged);
    connect(m_form->colorComboBox, &QtColorComboBox::addUserDefinedColor, this,
            &ZoWatermarkSettingWidget::on_userAddColor);
    connect(m_form->sizeSpinBox, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &ZoWatermarkSettingWidget::on_fontsizeChanged);
    connect(m_form->styleComboBox, QOverload<int>::of(&QComboBox::activated), this,
            &ZoWatermarkSettingWidget::on_fontsyleChanged);

    initControls();
    retranslateToolTips();
}

ZoWatermarkSettingWidget::~ZoWatermarkSettingWidget()
{
    // Only the generated form struct is owned here; the widgets it created belong to this widget
    // as their Qt parent.
    delete m_form;
}

// Font for new text watermarks and the font box's starting choice.
QString ZoWatermarkSettingWidget::defaultFontName()
{
    return QStringLiteral("Tahoma");
}

ZoEffectListWidget *ZoWatermarkSettingWidget::listWidget() const
{
    return m_list;
}

// Walks the description's parameter table up to the entry with a null key, so only controls for
// keys the description lists are set up. Style entries show translated text but keep the
// untranslated option as item data, and that data is what the model stores and what loadControls
// searches for.
void ZoWatermarkSettingWidget::initControls()
{
    const EffectDescription *d = description();
    for (const EffectParamDescription *row = d ? d->params : nullptr; row && row->key; ++row) {
        const QString key = QString::fromUtf8(row->key);
        if (key == QLatin1String("wm_fontstyle")) {
            for (const char *const *option = row->options; option && *option; ++option)
                m_form->styleComboBox->addItem(tr(*option), QString::fromUtf8(*option));
        } else if (key == QLatin1String("wm_vposition")) {
            setPairValue(m_form->vPosSpinBox, m_form->vPosSlider, 30);
        } else if (key == QLatin1String("wm_hposition")) {
            setPairValue(m_form->hPosSpinBox, m_form->hPosSlider, 30);
        } else if (key == QLatin1String("wm_transparency")) {
            setPairRange(m_form->transSpinBox, m_form->transSlider, row->minimum.toInt(), row->maximum.toInt());
            m_form->transSpinBox->setValue(0);
        } else if (key == QLatin1String("wm_fontsize")) {
            m_form->sizeSpinBox->setRange(1, kMaxFontSize);
            m_form->sizeSpinBox->setValue(20);
        } else if (key == QLatin1String("wm_fontname")) {
            m_form->fontComboBox->setCurrentFont(QFont(defaultFontName()));
        }
    }
    // The size boxes keep room for four digits; the spacers beside them give way.
    for (QSpinBox *box : {m_form->widthspinBox, m_form->heightSpinBox}) {
        box->setRange(kMinimumSide, kMaxImageSide);
        box->setMinimumWidth(box->sizeHint().width());
    }
    QtColorComboBox *colors = m_form->colorComboBox;
    colors->setStandardColors();
    QVector<QColor> userColors;
    // Colours come back from preferences as variants; an entry that is not a colour becomes an
    // invalid QColor.
    const QVariantList stored = ZoPref::value(kUserColors).toList();
    for (const QVariant &colour : stored)
        userColors << colour.value<QColor>();
    colors->setUserColors(userColors);
    colors->setColorDialogEnabled(true);
    colors->setCurrentColor(QColor(Qt::white));
}

// Accessible names are copied from tool tips and labels, so the tool tips must be set first.
// retranslate calls this again after retranslateUi.
void ZoWatermarkSettingWidget::retranslateToolTips()
{
    m_form->addTextWmBtn->setToolTip(tr("Add Text Watermark"));
    m_form->addImageWmBtn->setToolTip(tr("Add Picture Watermark"));
    m_form->delWmBtn->setToolTip(tr("Delete Selected Watermark"));
    m_form->moveUpBtn->setToolTip(tr("Move Up Selected Watermark"));
    m_form->moveDownBtn->setToolTip(tr("Move Down Selected Watermark"));
    m_form->restoreBtn->setToolTip(tr("Watermark Settings"));
    // Icon-only buttons are named by their tool tips.
    for (QToolButton *button : {m_form->addTextWmBtn, m_form->addImageWmBtn, m_form->delWmBtn,
                                m_form->moveUpBtn, m_form->moveDownBtn})
        button->setAccessibleName(button->toolTip());
    m_form->transSpinBox->setAccessibleName(m_form->label_2->text());
    m_form->transSlider->setAccessibleName(m_form->label_2->text());
    m_form->vPosSpinBox->setAccessibleName(m_form->label_3->text());
    m_form->vPosSlider->setAccessibleName(m_form->label_3->text());
    m_form->hPosSpinBox->setAccessibleName(m_form->label_4->text());
    m_form->hPosSlider->setAccessibleName(m_form->label_4->text());
    m_form->fontComboBox->setAccessibleName(m_form->fontLabel->text());
    m_form->colorComboBox->setAccessibleName(m_form->colorLabel->text());
    m_form->sizeSpinBox->setAccessibleName(m_form->label_7->text());
    m_form->styleComboBox->setAccessibleName(m_form->label_8->text());
    m_form->widthspinBox->setAccessibleName(tr("Width"));
    m_form->heightSpinBox->setAccessibleName(tr("Height"));
}

void ZoWatermarkSettingWidget::retranslate()
{
    // retranslateUi resets every form text, so tool tips and accessible names are rebuilt
    // afterwards. The menu actions are not part of the form and are renamed by hand.
    m_form->retranslateUi(this);
    retranslateToolTips();
    m_restoreAction->setText(tr("Restore Defaults"));
    m_applyAllAction->setText(tr("Apply to All Items"));
}

// Returns 0 without a model. Row -1 reads the Watermark entry itself rather than a child, which is
// how defaultFontSize gets its value.
int ZoWatermarkSettingWidget::intValue(const char *key, int row) const
{
    return model() ? model()->value(QString::fromUtf8(key), kWatermark, row).toInt() : 0;
}

int ZoWatermarkSettingWidget::defaultFontSize() const
{
    return intValue("wm_fontsize", -1);
}

// Positions may run from minus to plus the frame size, but never below the description's minimum.
// With a 640x480 frame and a minimum of -100, vertical gives -100..480 and horizontal -100..640.
void ZoWatermarkSettingWidget::updatePositionRanges()
{
    const QSize frame = imageSize();
    const EffectDescription *d = description();
    for (const EffectParamDescription *row = d ? d->params : nullptr; row && row->key; ++row) {
        const QString key = QString::fromUtf8(row->key);
        if (key == QLatin1String("wm_vposition"))
            setPairRange(m_form->vPosSpinBox, m_form->vPosSlider, qMax(row->minimum.toInt(), -frame.height()),
                         frame.height());
        else if (key == QLatin1String("wm_hposition"))
            setPairRange(m_form->hPosSpinBox, m_form->hPosSlider, qMax(row->minimum.toInt(), -frame.width()),
                         frame.width());
    }
}

// The ranges are set before the list is reloaded, so loading a row's positions is not clamped by
// stale limits. The connections then move from the previous model to the new one, so no model
// stays connected twice and an old model stops reaching this widget.
void ZoWatermarkSettingWidget::slotdataReady()
{
    updatePositionRanges();
    reloadList();
    updateForCurrentRow();
    if (m_connectedModel) {
        disconnect(m_connectedModel, &ZoEffectModel::effectDataChanged, this,
                   &ZoWatermarkSettingWidget::slotDataChanged);
        disconnect(m_connectedModel, &ZoEffectModel::currentSubItemChanged, this,
                   &ZoWatermarkSettingWidget::on_watermarkItemChanged);
    }
    m_connectedModel = model();
    if (m_connectedModel) {
        connect(m_connectedModel, &ZoEffectModel::effectDataChanged, this,
                &ZoWatermarkSettingWidget::slotDataChanged);
        connect(m_connectedModel, &ZoEffectModel::currentSubItemChanged, this,
                &ZoWatermarkSettingWidget::on_watermarkItemChanged);
    }
}

void ZoWatermarkSettingWidget::on_selectedItemChanged()
{
    updateForCurrentRow();
}

// Recomputes everything that depends on the selection. While the move timer runs, the move buttons
// are left as they are. Otherwise row 0 disables Up and the last row disables Down: with 3 rows
// and row 2 current, only Up stays enabled. Value controls are enabled only for a checked
// watermark, and with no selection the text panel is shown.
void ZoWatermarkSettingWidget::updateForCurrentRow()
{
    const int n = m_list->count();
    const int r = currentRow();
    if (r == -1) {
        if (!m_moveTimer) {
            m_form->delWmBtn->setEnabled(false);
            m_form->moveUpBtn->setEnabled(false);
            m_form->moveDownBtn->setEnabled(false);
            if (m_form->vPosSlider->isEnabled())
                setControlsEnabled(false);
        }
    } else {
        if (!m_moveTimer) {
            m_form->moveDownBtn->setEnabled(r < n - 1);
            m_form->moveUpBtn->setEnabled(r > 0);
        }
        m_form->delWmBtn->setEnabled(true);
        clearSelectedMarks();
        if (ZoListItemWidget *row = rowWidget(r))
            row->setSelected(true);
        setStyleSheet(QString::fromLatin1(kSelectedStyle));
        if (model() && model()->item(kWatermark, r))
            setControlsEnabled(model()->value(QStringLiteral("_checkstate"), kWatermark, r).toInt() == Qt::Checked);
    }
    // item(r) exists here because r is the list's own current row.
    const bool text = r == -1 || m_list->item(r)->data(Qt::UserRole).toBool();
    showSettingsPanel(text);
    loadControls(r);
    updateRestoreAction(r);
    m_applyAllAction->setEnabled(n > 0);
}

// Restore Defaults is offered only for a selected, checked watermark that differs from its
// defaults.
void ZoWatermarkSettingWidget::updateRestoreAction(int row)
{
    const bool on = model() && row != -1 && model()->item(kWatermark, row)
                    && model()->value(QStringLiteral("_checkstate"), kWatermark, row).toInt() == Qt::Checked
                    && !isItemDefault(row);
    m_restoreAction->setEnabled(on);
}

void ZoWatermarkSettingWidget::showSettingsPanel(bool text)
{
    m_form->textWatermarkSettingPanel->setVisible(text);
    m_form->imageWatermarkSettingPanel->setVisible(!text);
}

// Loads a row into the controls. Setting a control fires its slot, but writeInt and the other
// slots write only differing values, so loading leaves the model alone unless a control clamps a
// value. A colour missing from the box is added as a user colour and then selected. A style not
// found gives index -1. setCurrentSubItem comes back through on_watermarkItemChanged, which then
// does nothing because the row is already current.
void ZoWatermarkSettingWidget::loadControls(int r)
{
    ZoEffectModel *m = model();
    if (!m || r == -1 || !m->item(kWatermark, r))
        return;
    setPairValue(m_form->transSpinBox, m_form->transSlider, intValue("wm_transparency", r));
    setPairValue(m_form->hPosSpinBox, m_form->hPosSlider, intValue("wm_hposition", r));
    setPairValue(m_form->vPosSpinBox, m_form->vPosSlider, intValue("wm_vposition", r));
    if (m->value(QStringLiteral("wm_istextwatermark"), kWatermark, r).toBool()) {
        const QVariant colourValue = m->value(QStringLiteral("wm_fontcolor"), kWatermark, r);
        if (colourValue.canConvert<QColor>()) {
            const QColor colour = colourValue.value<QColor>();
            QtColorComboBox *colors = m_form->colorComboBox;
            colors->setCurrentColor(colour);
            if (colors->currentColor() != colour) {
                colors->addUserColor(colour);
                colors->setCurrentColor(colour);
            }
        }
        m_form->sizeSpinBox->setValue(intValue("wm_fontsize", r));
        const QVariant fontValue = m->value(QStringLiteral("wm_fontname"), kWatermark, r);
        if (fontValue.canConvert<QFont>())
            m_form->fontComboBox->setCurrentFont(fontValue.value<QFont>());
        const QString style = m->value(QStringLiteral("wm_fontstyle"), kWatermark, r).toString();
        m_form->styleComboBox->setCurrentIndex(m_form->styleComboBox->findData(style, Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive));
    } else {
        loadPictureControls(r);
    }
    m->setCurrentSubItem(kWatermark, r);
}

// With these three controls blocked, setting the values does not run the ratio code or write back.
// The ranges are set before the values, so the stored size is not clamped by the previous row's
// range.
void ZoWatermarkSettingWidget::loadPictureControls(int r)
{
    const SignalBlocker blocker({m_form->KeepARcheckBox, m_form->widthspinBox, m_form->heightSpinBox});
    const bool keep = model()->value(QStringLiteral("wm_imagekeepratio"), kWatermark, r).toBool();
    m_form->KeepARcheckBox->setChecked(keep);
    if (keep)
        setImageSizeMinimum(true, r);
    else
        setUnlockedSizeRanges(r);
    m_form->heightSpinBox->setValue(intValue("wm_imageheight", r));
    m_form->widthspinBox->setValue(intValue("wm_imagewidth", r));
}

// true uses the minimums stored with the watermark; false falls back to kMinimumSide for both
// sides.
void ZoWatermarkSettingWidget::setImageSizeMinimum(bool picture, int row)
{
    if (picture) {
        m_form->heightSpinBox->setRange(intValue("wm_imageminh", row), kMaxImageSide);
        m_form->widthspinBox->setRange(intValue("wm_imageminw", row), kMaxImageSide);
    } else {
        m_form->heightSpinBox->setRange(kMinimumSide, kMaxImageSide);
        m_form->widthspinBox->setRange(kMinimumSide, kMaxImageSide);
    }
}

// With the ratio unlocked, a side may shrink to an eighth of its original size, capped at 16. An
// 80x40 picture allows 10x5; any side of 128 or more allows 16.
void ZoWatermarkSettingWidget::setUnlockedSizeRanges(int row)
{
    m_form->heightSpinBox->setRange(qMin(intValue("wm_imageorih", row) / 8, 16), kMaxImageSide);
    m_form->widthspinBox->setRange(qMin(intValue("wm_imageoriw", row) / 8, 16), kMaxImageSide);
}

void ZoWatermarkSettingWidget::setControlsEnabled(bool on)
{
    // Returns early if the controls are already in the requested state; the vertical spin box is
    // checked when enabling, the vertical slider when disabling.
    if (on ? m_form->vPosSpinBox->isEnabled() : !m_form->vPosSlider->isEnabled())
        return;
    const QList<QWidget *> controls{m_form->vPosSlider, m_form->vPosSpinBox, m_form->hPosSlider,
                                    m_form->hPosSpinBox, m_form->transSlider, m_form->transSpinBox,
                                    m_form->sizeSpinBox, m_form->KeepARcheckBox, m_form->heightSpinBox,
                                    m_form->widthspinBox};
    for (QWidget *control : controls)
        control->setEnabled(on);
    for (QComboBox *box : m_form->textWatermarkSettingPanel->findChildren<QComboBox *>())
        box->setEnabled(on);
}

// Switches the whole panel, list included. When enabling, the per-row rules are applied again,
// because a blanket enable would also turn on edge move buttons and the controls of an unchecked
// watermark.
void ZoWatermarkSettingWidget::slotSetEnable(bool bEnable)
{
    QList<QWidget *> widgets;
    for (QComboBox *w : findChildren<QComboBox *>())
        widgets << w;
    for (QAbstractSpinBox *w : findChildren<QAbstractSpinBox *>())
        widgets << w;
    for (QSlider *w : findChildren<QSlider *>())
        widgets << w;
    for (QCheckBox *w : findChildren<QCheckBox *>())
        widgets << w;
    for (QToolButton *w : findChildren<QToolButton *>())
        widgets << w;
    widgets << m_list;
    for (QWidget *w : qAsConst(widgets))
        w->setEnabled(bEnable);
    if (bEnable)
        updateForCurrentRow();
}

// Nothing happens without a model or selection. Equal values are skipped, so a paired spin box and
// slider write once, and loading a row writes nothing.
void ZoWatermarkSettingWidget::writeInt(const char *key, int value)
{
    const int r = currentRow();
    if (!model() || r == -1)
        return;
    if (intValue(key, r) != value)
        model()->setValue(QString::fromUtf8(key), value, kWatermark, r);
}

void ZoWatermarkSettingWidget::on_transChanged(int value)
{
    writeInt("wm_transparency", value);
}

void ZoWatermarkSettingWidget::on_hPositionChanged(int value)
{
    writeInt("wm_hposition", value);
}

void ZoWatermarkSettingWidget::on_vPositionChanged(int value)
{
    writeInt("wm_vposition", value);
}

void ZoWatermarkSettingWidget::on_fontsizeChanged(int value)
{
    writeInt("wm_fontsize", value);
}

// With the ratio locked, height = round(orih * width / oriw). For an 800x600 original, width 400
// gives 300. Setting the height fires on_imageWm_heightChanged, which computes width 400 again;
// the box already holds 400, so no signal follows and the exchange stops. A zero original side
// skips the update.
void ZoWatermarkSettingWidget::on_imageWm_widthChanged(int value)
{
    const int r = currentRow();
    if (!model() || r == -1)
        return;
    writeInt("wm_imagewidth", value);
    const int oriw = intValue("wm_imageoriw", r);
    const int orih = intValue("wm_imageorih", r);
    if (m_form->KeepARcheckBox->isChecked() && oriw != 0 && orih != 0)
        m_form->heightSpinBox->setValue(int(double(orih) * value / oriw + 0.5));
}

void ZoWatermarkSettingWidget::on_imageWm_heightChanged(int value)
{
    const int r = currentRow();
    if (!model() || r == -1)
        return;
    writeInt("wm_imageheight", value);
    const int oriw = intValue("wm_imageoriw", r);
    const int orih = intValue("wm_imageorih", r);
    if (m_form->KeepARcheckBox->isChecked() && oriw != 0 && orih != 0)
        m_form->widthspinBox->setValue(int(double(oriw) * value / orih + 0.5));
}

// Locking recomputes the height from the current width, so the size matches the ratio before the
// stored minimums apply. Unlocking loosens the ranges.
void ZoWatermarkSettingWidget::on_keepImageRatio(int state)
{
    const int r = currentRow();
    if (!model() || r == -1)
        return;
    const bool keep = state == Qt::Checked;
    model()->setValue(QStringLiteral("wm_imagekeepratio"), keep, kWatermark, r);
    if (keep) {
        on_imageWm_widthChanged(m_form->widthspinBox->value());
        setImageSizeMinimum(true, r);
    } else {
        setUnlockedSizeRanges(r);
    }
}

void ZoWatermarkSettingWidget::on_fontsyleChanged(int index)
{
    const int r = currentRow();
    if (!model() || r == -1)
        return;
    // The untranslated option stored as item data is compared and written, never the shown text.
    const QString style = m_form->styleComboBox->itemData(index, Qt::UserRole).toString();
    if (model()->value(QStringLiteral("wm_fontstyle"), kWatermark, r).toString() != style)
        model()->setValue(QStringLiteral("wm_fontstyle"), style, kWatermark, r);
}

void ZoWatermarkSettingWidget::on_fontChanged(const QFont &font)
{
    const int r = currentRow();
    if (!model() || r == -1)
        return;
    const QFont current = model()->value(QStringLiteral("wm_fontname"), kWatermark, r).value<QFont>();
    // Comparing the families actually drawn means a font box that reports a substitute for an
    // uninstalled font is not taken as a change.
    if (resolvedFamily(font) != resolvedFamily(current))
        model()->setValue(QStringLiteral("wm_fontname"), font, kWatermark, r);
}

void ZoWatermarkSettingWidget::on_colorChanged(const QColor &color)
{
    const int r = currentRow();
    if (!model() || r == -1)
        return;
    if (model()->value(QStringLiteral("wm_fontcolor"), kWatermark, r).value<QColor>() != color)
        model()->setValue(QStringLiteral("wm_fontcolor"), color, kWatermark, r);
}

// Other effect types are ignored. reset rebuilds the list and keeps the selection by index.
// Structural keys go to followStructureChange. Value keys refresh the controls only when they
// concern the current row.
void ZoWatermarkSettingWidget::slotDataChanged(const QString &datatype, const QString &key, const QVariant &val,
                                               int pos)
{
    if (datatype != kWatermark)
        return;
    if (key == QLatin1String("reset")) {
        const int row = currentRow();
        reloadList();
        selectRow(row);
    } else if (key == QLatin1String("item_add") || key == QLatin1String("item_move")
               || key == QLatin1String("item_delete") || key == QLatin1String("_checkstate")) {
        followStructureChange(key, val, pos);
    } else if (pos != -1 && pos == currentRow()) {
        if (key == QLatin1String("wm_transparency") || key == QLatin1String("wm_vposition")
            || key == QLatin1String("wm_hposition")) {
            QSpinBox *spin = key == QLatin1String("wm_transparency") ? m_form->transSpinBox
                             : key == QLatin1String("wm_vposition")  ? m_form->vPosSpinBox
                                                                     : m_form->hPosSpinBox;
            QSlider *slider = key == QLatin1String("wm_transparency") ? m_form->transSlider
                              : key == QLatin1String("wm_vposition")  ? m_form->vPosSlider
                                                                      : m_form->hPosSlider;
            // Blocked so that pushing a model value into the controls does not run the on_* slots
            // again. The pair link is blocked too, which is why both controls are set.
            const SignalBlocker blocker({spin, slider});
            if (val.toInt() != spin->value())
                setPairValue(spin, slider, val.toInt());
        } else if (key == QLatin1String("wm_fontname")) {
            const SignalBlocker blocker({m_form->fontComboBox});
            const QFont font = val.value<QFont>();
            if (resolvedFamily(font) != resolvedFamily(m_form->fontComboBox->currentFont()))
                m_form->fontComboBox->setCurrentFont(font);
        } else if (key == QLatin1String("wm_fontsize")) {
            const SignalBlocker blocker({m_form->sizeSpinBox});
            m_form->sizeSpinBox->setValue(val.toInt());
        } else if (key == QLatin1String("wm_fontcolor")) {
            const SignalBlocker blocker({m_form->colorComboBox});
            if (m_form->colorComboBox->currentColor() != val.value<QColor>())
                m_form->colorComboBox->setCurrentColor(val.value<QColor>());
        } else if (key == QLatin1String("wm_fontstyle")) {
            const SignalBlocker blocker({m_form->styleComboBox});
            QComboBox *styles = m_form->styleComboBox;
            if (styles->currentData(Qt::UserRole) != val)
                styles->setCurrentIndex(styles->findData(val, Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive));
        } else if (key == QLatin1String("wm_textcontent")) {
            ZoListItemWidget *row = rowWidget(pos);
            // The row being typed into already holds this text, so it is only replaced when the
            // change came from somewhere else.
            if (row && row->text() != val.toString()) {
                row->setText(val.toString());
                showTextOfRow(m_list->item(pos), val.toString());
            }
        } else if (key == QLatin1String("wm_imagewidth") || key == QLatin1String("wm_imageheight")) {
            QSpinBox *box = key == QLatin1String("wm_imagewidth") ? m_form->widthspinBox : m_form->heightSpinBox;
            const SignalBlocker blocker({box});
            if (box->value() != val.toInt())
                box->setValue(val.toInt());
        }
    }
    if (pos != -1)
        updateRestoreAction(pos);
}

// resetItem receives the values computed here: the effect-level font size for text, and the fitted
// original size for pictures.
void ZoWatermarkSettingWidget::on_restoreBtn_clicked()
{
    const int r = currentRow();
    if (!model() || r == -1)
        return;
    QVariantMap values;
    if (model()->value(QStringLiteral("wm_istextwatermark"), kWatermark, r).toBool()) {
        values.insert(QStringLiteral("wm_fontsize"), defaultFontSize());
    } else {
        const QSize fitted = fitImageSize(intValue("wm_imageoriw", r), intValue("wm_imageorih", r));
        values.insert(QStringLiteral("wm_imagewidth"), fitted.width());
        values.insert(QStringLiteral("wm_imageheight"), fitted.height());
    }
    model()->resetItem(kWatermark, r, values);
}

void ZoWatermarkSettingWidget::on_restoreDefaults()
{
    // Anything but Ok, closing the box included, is logged as a cancel.
    const int answer = ZoMessageBox::question(
        tr("Are you sure you want to restore the watermark settings to defaults?"), ZoPref::product_name(),
        QMessageBox::Ok | QMessageBox::Cancel, nullptr, QMessageBox::Ok);
    if (answer == QMessageBox::Ok) {
        on_restoreBtn_clicked();
        return;
    }
    ZO_LOG_POS("ZoWatermarkSettingWidget::on_restoreDefaults");
    writeLog("Cancel");
}

void ZoWatermarkSettingWidget::on_applyTo()
{
    if (!model())
        return;
    const int answer = ZoMessageBox::question(
        tr("Are you sure you want to apply watermark settings to all conversion items?"), ZoPref::product_name(),
        QMessageBox::Ok | QMessageBox::Cancel, nullptr, QMessageBox::Ok);
    if (answer == QMessageBox::Ok) {
        // applyAll is emitted before the model copies the settings to the other items.
        emit applyAll();
        model()->applyToItems(kWatermark, -1, 0);
        return;
    }
    ZO_LOG_POS("ZoWatermarkSettingWidget::on_applyTo");
    writeLog("Cancel");
}

void ZoWatermarkSettingWidget::on_userAddColor(const QColor &color)
{
    // The newest colour goes first; a sixth entry pushes the oldest one out.
    QVariantList colors = ZoPref::value(kUserColors).toList();
    colors.prepend(color);
    while (colors.size() > 5)
        colors.removeLast();
    ZoPref::setValue(kUserColors, colors);
}

void ZoWatermarkSettingWidget::on_watermarkItemChanged(const QString &type, int pos)
{
    // Follows the model's current sub-item. Selecting only when the row differs stops the loop
    // with loadControls, which calls setCurrentSubItem.
    if (type == kWatermark && pos != currentRow())
        selectRow(pos);
}
