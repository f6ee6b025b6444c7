// The watermark list of the settings panel: rows, adding, deleting, moving,
// checking and editing watermarks.
#include "zowatermarksettingwidget.h"

#include "ui_effectwatermarksetting.h"
#include "zo.h"
#include "zoeffectmodel.h"
#include "zoforeignnamenotice.h"
#include "zofiledialogs.h"
#include "zolistitemwidget.h"
#include "zomessagebox.h"
#include "zopref.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImage>
#include <QImageReader>
#include <QTimer>

namespace {

// Data type under which the model stores every watermark child; each model call here passes it.
const QString kWatermark = QStringLiteral("Watermark");
const QString kLastOpenPath = QStringLiteral("imagewatermarklastOpenpath");
// Row height handed to the list delegate, in pixels.
const int kRowHeight = 22;
// Milliseconds between repeated steps while a move button is held down.
const int kMoveInterval = 330;
// Smallest side, in pixels, used for the size minimum of a new picture watermark.
const int kMinimumSide = 16;
// Longer side of the picture preview inside a row's tool tip.
const int kToolTipPictureSide = 300;
// File names longer than this are cut and end in "..." in the tool tip.
const int kToolTipNameLength = 128;

} // namespace

// Builds the list inside wmListFrame with a zero-margin layout. Double-click and F2 (through
// on_edit) edit a text row, Delete removes the current watermark, Insert adds a picture watermark,
// and a change of current item takes the previous row out of edit mode.
void ZoWatermarkSettingWidget::createList()
{
    m_list = new ZoEffectListWidget(m_form->wmListFrame);
    m_list->setObjectName(QStringLiteral("effectListWidget"));
    m_list->setItemDelegate(new ZoListItemDelegate(kRowHeight, this));
    auto *layout = new QHBoxLayout(m_form->wmListFrame);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_list);
    connect(m_list, &QListWidget::itemDoubleClicked, this, &ZoWatermarkSettingWidget::on_edititem);
    connect(m_list, &ZoEffectListWidget::delKeyPressed, this, &ZoWatermarkSettingWidget::on_delWmBtn_clicked);
    connect(m_list, &ZoEffectListWidget::insertKeyPressed, this,
            &ZoWatermarkSettingWidget::on_addImageWmBtn_clicked);
    connect(m_list, &ZoEffectListWidget::keyPressed, this, &ZoWatermarkSettingWidget::on_edit);
    connect(m_list, &QListWidget::currentItemChanged, this, &ZoWatermarkSettingWidget::on_editLostFocus);
}

// Scales a picture so its width fits the frame, keeping its ratio. Example: frame 640x480 and
// picture 1280x960 give width 640 and height 640*960/1280 = 480. If the frame size is not known
// yet, or the picture already fits, the size is returned unchanged.
QSize ZoWatermarkSettingWidget::fitImageSize(int w, int h) const
{
    // A side of 0 cannot be fitted; sides stay at least 1 so that every
    // later ratio has a divisor.
    if (w <= 0 || h <= 0)
        return QSize(qMax(1, w), qMax(1, h));
    const QSize frame = imageSize();
    if (frame.width() <= 0 || frame.height() <= 0 || (w <= frame.width() && h <= frame.height()))
        return QSize(w, h);
    const int width = qMin(w, frame.width());
    return QSize(width, qMax(1, int(double(width) * h / w)));
}

QVariantMap ZoWatermarkSettingWidget::textWatermarkParams() const
{
    return {{QStringLiteral("wm_istextwatermark"), true},
            {QStringLiteral("wm_textcontent"), QString()},
            {QStringLiteral("_checkstate"), true},
            {QStringLiteral("wm_fontsize"), defaultFontSize()},
            {QStringLiteral("wm_fontname"), defaultFontName()}};
}

// Minimums keep the picture's ratio. The shorter side gets kMinimumSide and the longer side grows
// to match, so 640x480 gives minw 640*16/480 = 21 and minh 16. The divisions are safe because
// fitImageSize never returns a side below 1.
QVariantMap ZoWatermarkSettingWidget::pictureWatermarkParams(const QString &path, int oriw, int orih) const
{
    const QSize fitted = fitImageSize(oriw, orih);
    const int w = fitted.width();
    const int h = fitted.height();
    int minw = kMinimumSide;
    int minh = kMinimumSide;
    if (w > h)
        minw = w * kMinimumSide / h;
    else
        minh = h * kMinimumSide / w;
    // A very thin picture would otherwise get a minimum above its own size.
    minw = qMin(minw, w);
    minh = qMin(minh, h);
    return {{QStringLiteral("wm_istextwatermark"), false},
            {QStringLiteral("wm_imageurl"), path},
            {QStringLiteral("_checkstate"), true},
            {QStringLiteral("wm_imageoriw"), oriw},
            {QStringLiteral("wm_imageorih"), orih},
            {QStringLiteral("wm_imagewidth"), w},
            {QStringLiteral("wm_imageheight"), h},
            {QStringLiteral("wm_imageminw"), minw},
            {QStringLiteral("wm_imageminh"), minh}};
}

// Drives the Restore Defaults action. Without a model the row counts as default. Otherwise each
// style key must be at its model default. A text row must also have the effect-level font size
// (row -1), and a picture row must still have the size fitImageSize gives for its original size.
bool ZoWatermarkSettingWidget::isItemDefault(int row) const
{
    ZoEffectModel *m = model();
    if (!m)
        return true;
    const bool text = m->value(QStringLiteral("wm_istextwatermark"), kWatermark, row).toBool();
    const QStringList keys = text ? QStringList{"wm_transparency", "wm_hposition", "wm_vposition", "wm_fontname",
                                                "wm_fontcolor", "wm_fontstyle"}
                                  : QStringList{"wm_transparency", "wm_hposition", "wm_vposition",
                                                "wm_imagekeepratio"};
    for (const QString &key : keys) {
        if (!m->isKeyDefault(kWatermark, key, row))
            return false;
    }
    if (text)
        return intValue("wm_fontsize", row) == defaultFontSize();
    return QSize(intValue("wm_imagewidth", row), intValue("wm_imageheight", row))
           == fitImageSize(intValue("wm_imageoriw", row), intValue("wm_imageorih", row));
}

// The content is HTML-escaped, so markup typed into a watermark is shown as plain text.
QString ZoWatermarkSettingWidget::textRowToolTip(const QString &text) const
{
    return QStringLiteral("%1:  <b>%2</b><br>%3 :  <b>%4</b>")
        .arg(tr("Type"), tr("Text Watermark"), tr("Content"), text.toHtmlEscaped());
}

// Scales the preview so its longer side is 300. For example, 600x400 has ratio 1.5 and becomes
// 300x200, and 400x800 becomes 150x300. A height of 0 skips scaling. Each arg call fills the
// lowest remaining placeholders, so %9 and %10 receive the original width and height.
QString ZoWatermarkSettingWidget::pictureRowToolTip(const QString &path, int w, int h) const
{
    QSize shown(w, h);
    if (h != 0 && (w > kToolTipPictureSide || h > kToolTipPictureSide)) {
        const double ratio = double(w) / h;
        shown = ratio > 1 ? QSize(kToolTipPictureSide, int(kToolTipPictureSide / ratio))
                          : QSize(int(ratio * kToolTipPictureSide), kToolTipPictureSide);
    }
    QString name = QFileInfo(path).fileName();
    if (name.size() > kToolTipNameLength)
        name = name.left(kToolTipNameLength) + QStringLiteral("...");
    return QStringLiteral("<p align=\"center\"><img src=\"%1\" width=%2 height=%3></p><hr>%4: <b>%5</b><br>"
                          "<nobr>%6: <b>%7</b></nobr><br>%8: <b>%9 x %10")
        .arg(path.toHtmlEscaped())
        .arg(shown.width())
        .arg(shown.height())
        .arg(tr("Type"), tr("Picture Watermark"), tr("File Name"), name.toHtmlEscaped(), tr("Original Size"))
        .arg(w)
        .arg(h);
}

// pos -1 appends; any other value inserts at pos, so a row can match a model child that was
// inserted in the middle. UserRole records whether the row is text; on_edititem and
// updateForCurrentRow read it. Only text rows get the text-change connection, because only they
// can be edited.
void ZoWatermarkSettingWidget::addListRow(bool checked, bool isText, const QString &text, const QString &imagePath,
                                          int oriw, int orih, int pos)
{
    auto *item = new QListWidgetItem;
    if (pos == -1)
        m_list->addItem(item);
    else
        m_list->insertItem(pos, item);
    ZoListItemWidget *row;
    if (isText) {
        row = new ZoListItemWidget(true, true, ZoListItemWidget::tr("Add Text Watermark..."), text,
                                   "textwatermark.ico", nullptr);
    } else {
        row = new ZoListItemWidget(true, false, QString(), QFileInfo(imagePath).fileName(), "imagewatermark.ico",
                                   nullptr);
        item->setToolTip(pictureRowToolTip(imagePath, oriw, orih));
    }
    item->setData(Qt::UserRole, isText);
    if (isText) {
        showTextOfRow(item, text);
    } else {
        item->setData(Qt::AccessibleTextRole, row->text());
        item->setData(Qt::AccessibleDescriptionRole, tr("Picture Watermark"));
    }
    row->setChecked(checked);
    m_list->setItemWidget(item, row);
    connect(row, &ZoListItemWidget::itemCheckChanged, this, &ZoWatermarkSettingWidget::on_itemChecked);
    if (isText)
        connect(row, &ZoListItemWidget::itemTextChanged, this, &ZoWatermarkSettingWidget::on_textwatermarkChanging);
}

// Called when a text row is added and on every text change, so the tool tip and accessible name
// follow the content. Empty text falls back to a generic name.
void ZoWatermarkSettingWidget::showTextOfRow(QListWidgetItem *item, const QString &text)
{
    item->setToolTip(textRowToolTip(text));
    // The row widget paints the text; the list item itself holds none.
    item->setData(Qt::AccessibleTextRole, text.isEmpty() ? tr("Text Watermark") : text);
    item->setData(Qt::AccessibleDescriptionRole, tr("Text Watermark"));
}

// Row pos of the list is built from model child pos, which keeps list rows and model children at
// the same indexes. Every other method uses currentRow() as the model index because of this.
void ZoWatermarkSettingWidget::addRowForChild(int pos)
{
    ZoEffectModel *m = model();
    const bool text = m->value(QStringLiteral("wm_istextwatermark"), kWatermark, pos).toBool();
    addListRow(m->value(QStringLiteral("_checkstate"), kWatermark, pos).toInt() == Qt::Checked, text,
               m->value(QStringLiteral("wm_textcontent"), kWatermark, pos).toString(),
               m->value(QStringLiteral("wm_imageurl"), kWatermark, pos).toString(), intValue("wm_imageoriw", pos),
               intValue("wm_imageorih", pos), pos);
}

// The clear runs under a signal blocker so that no current-row change fires while rows disappear.
// setCurrentRow(0) then fires normally, which loads the first watermark into the controls. The
// panel's overall enable state follows the check state at row -1.
void ZoWatermarkSettingWidget::reloadList()
{
    {
        const QSignalBlocker blocker(m_list);
        m_list->clear();
    }
    ZoEffectModel *m = model();
    if (!m)
        return;
    const int n = m->childCount(kWatermark);
    for (int i = 0; i < n; ++i)
        addRowForChild(i);
    if (m_list->count() > 0)
        m_list->setCurrentRow(0);
    slotSetEnable(m->value(QStringLiteral("_checkstate"), kWatermark, -1).toInt() == Qt::Checked);
}

// -1 when nothing is selected; otherwise it is also the model child index.
int ZoWatermarkSettingWidget::currentRow() const
{
    return m_list->currentRow();
}

// Returns null for a row out of range or a row without a ZoListItemWidget.
ZoListItemWidget *ZoWatermarkSettingWidget::rowWidget(int row) const
{
    QListWidgetItem *item = m_list->item(row);
    return item ? qobject_cast<ZoListItemWidget *>(m_list->itemWidget(item)) : nullptr;
}

// Out-of-range rows are ignored, so selectRow(-1) on an empty list does nothing.
void ZoWatermarkSettingWidget::selectRow(int row)
{
    if (row >= 0 && row < m_list->count())
        m_list->setCurrentRow(row);
}

void ZoWatermarkSettingWidget::selectFirstRow()
{
    selectRow(0);
}

// Clears every row's highlight; updateForCurrentRow then marks only the current row.
void ZoWatermarkSettingWidget::clearSelectedMarks()
{
    for (int i = 0; i < m_list->count(); ++i) {
        if (ZoListItemWidget *row = rowWidget(i))
            row->setSelected(false);
    }
}

// New text watermarks go to index 0, are selected and open for editing at once. The list row
// itself is built by followStructureChange when the model reports item_add.
void ZoWatermarkSettingWidget::on_addTextWmBtn_clicked()
{
    if (!model())
        return;
    showSettingsPanel(true);
    model()->addItem(kWatermark, textWatermarkParams(), 0);
    selectRow(0);
    if (ZoListItemWidget *row = rowWidget(0))
        row->startEdit();
}

// The dialog starts in the last folder used. A cancelled dialog (empty path) or a refused name
// stops here. That folder is saved only after the image has loaded, and the new watermark's
// parameters come from the image's real pixel size.
void ZoWatermarkSettingWidget::on_addImageWmBtn_clicked()
{
    if (!model())
        return;
    const QString start = Zo::chooserFolder(ZoPref::value(kLastOpenPath).toString(), Zo::picturePath());
    QString path = ZoFileDialogs::getOpenFileName(
        this, tr("Select Image File for Watermark"), start,
        tr("Image Files (*.bmp *.jpg *.png *.jpeg *.gif *.tiff);;All Files (*)"));
    if (path.isEmpty() || refuseForeignName(path, this))
        return;
    path = QDir::toNativeSeparators(path);
    const QImage picture(path);
    if (picture.isNull()) {
        ZoMessageBox::info(QStringLiteral("\"%1\" %2").arg(path, tr("Invalid image file. Please select other image file.")),
                           ZoPref::product_name(), this);
        return;
    }
    showSettingsPanel(false);
    model()->addItem(kWatermark, pictureWatermarkParams(path, picture.width(), picture.height()), 0);
    ZoPref::setValue(kLastOpenPath, QFileInfo(path).absolutePath());
}

// Does nothing without a selection. The list row is removed later through the model's item_delete
// change.
void ZoWatermarkSettingWidget::on_delWmBtn_clicked()
{
    const int r = currentRow();
    if (model() && r != -1)
        model()->deleteItem(kWatermark, r);
}

// Applies the edit to the current row, so the row being typed into must be current;
// on_addTextWmBtn_clicked and on_edititem both make sure it is.
void ZoWatermarkSettingWidget::on_textwatermarkChanging(const QString &text)
{
    const int r = currentRow();
    if (r == -1)
        return;
    showTextOfRow(m_list->item(r), text);
    if (model())
        model()->setValue(QStringLiteral("wm_textcontent"), text, kWatermark, r);
}

// Picture rows (UserRole false) cannot be edited, so they are ignored.
void ZoWatermarkSettingWidget::on_edititem(QListWidgetItem *item)
{
    if (!item || !item->data(Qt::UserRole).toBool())
        return;
    if (auto *row = qobject_cast<ZoListItemWidget *>(m_list->itemWidget(item)))
        row->startEdit();
}

void ZoWatermarkSettingWidget::on_edit(int key)
{
    if (key == Qt::Key_F2)
        on_edititem(m_list->currentItem());
}

// Only the row being left matters; it leaves edit mode so no editor stays open on a row that is no
// longer current.
void ZoWatermarkSettingWidget::on_editLostFocus(QListWidgetItem *, QListWidgetItem *previous)
{
    if (!previous)
        return;
    if (auto *row = qobject_cast<ZoListItemWidget *>(m_list->itemWidget(previous)))
        row->clearEditFocus();
}

void ZoWatermarkSettingWidget::on_moveUpBtn_pressed()
{
    startMoveTimer(false);
}

void ZoWatermarkSettingWidget::on_moveDownBtn_pressed()
{
    startMoveTimer(true);
}

// A short click never lets the timer fire, so the single step happens on release. If the button
// was held, the timer has already moved the watermark, and no extra step is added.
void ZoWatermarkSettingWidget::on_moveUpBtn_released()
{
    stopMoveTimer();
    if (!m_repeated)
        moveStep(false);
    m_repeated = false;
}

void ZoWatermarkSettingWidget::on_moveDownBtn_released()
{
    stopMoveTimer();
    if (!m_repeated)
        moveStep(true);
    m_repeated = false;
}

// Any earlier timer is replaced. The direction is stored on the timer for on_time. Held for one
// second, the button moves the watermark three times, at 330, 660 and 990 ms.
void ZoWatermarkSettingWidget::startMoveTimer(bool down)
{
    delete m_moveTimer;
    m_moveTimer = new QTimer(this);
    m_moveTimer->setProperty("movedown", down);
    connect(m_moveTimer, &QTimer::timeout, this, &ZoWatermarkSettingWidget::on_time);
    m_moveTimer->start(kMoveInterval);
}

// The move buttons are refreshed afterwards, because updateForCurrentRow leaves them alone while a
// timer exists.
void ZoWatermarkSettingWidget::stopMoveTimer()
{
    if (m_moveTimer) {
        m_moveTimer->stop();
        m_moveTimer->deleteLater();   // may be the sender of the running slot
        m_moveTimer = nullptr;
    }
    updateForCurrentRow();
}

void ZoWatermarkSettingWidget::on_time()
{
    // Set before stepping, so the release handler knows not to add its single step.
    m_repeated = true;
    if (m_moveTimer)
        moveStep(m_moveTimer->property("movedown").toBool());
}

// At the top or bottom edge, and with no selection, the timer stops, so a held button does not
// keep firing at a row that cannot move.
void ZoWatermarkSettingWidget::moveStep(bool down)
{
    const int r = currentRow();
    if (down) {
        if (r == -1 || r >= m_list->count() - 1) {
            if (m_moveTimer)
                stopMoveTimer();
            return;
        }
        moveCurrentItem(r, r + 1);
    } else {
        if (r <= 0) {
            if (m_moveTimer)
                stopMoveTimer();
            return;
        }
        moveCurrentItem(r, r - 1);
    }
}

// moveItem takes the target index first. item_move makes the list rebuild and select row 0, so on
// success the selection is put back on the moved watermark here.
void ZoWatermarkSettingWidget::moveCurrentItem(int from, int to)
{
    if (model() && model()->moveItem(kWatermark, to, from))
        selectRow(to);
}

// The signal carries no index, so the row is found by comparing each row widget with the sender.
// If no row matches, nothing happens. The checked row then becomes current and focused, so the
// controls show it.
void ZoWatermarkSettingWidget::on_itemChecked(const QString &, bool checked)
{
    int row = -1;
    for (int i = 0; i < m_list->count(); ++i) {
        if (rowWidget(i) == sender())
            row = i;
    }
    if (row == -1 || !model())
        return;
    model()->setValue(QStringLiteral("_checkstate"), checked, kWatermark, row);
    m_list->scrollToItem(m_list->item(row));
    m_list->setCurrentRow(row);
    m_list->setFocus();
    updateForCurrentRow();
}

// Keeps the list in step with structural model changes. item_add builds the row only if the model
// has that child, and picture rows also get their size ranges set. item_move rebuilds the whole
// list. item_delete keeps the same index selected, or the new last row: deleting row 2 of 3
// selects min(2, 1) = 1. A check state change with pos -1 concerns the whole effect and is ignored
// here.
void ZoWatermarkSettingWidget::followStructureChange(const QString &key, const QVariant &val, int pos)
{
    ZoEffectModel *m = model();
    if (key == QLatin1String("item_add")) {
        if (m && m->item(kWatermark, pos) && pos >= 0) {
            addRowForChild(pos);
            if (!m->value(QStringLiteral("wm_istextwatermark"), kWatermark, pos).toBool())
                setImageSizeMinimum(m->value(QStringLiteral("_checkstate"), kWatermark, pos).toInt() == Qt::Checked,
                                    pos);
            selectRow(pos);
        }
    } else if (key == QLatin1String("item_move")) {
        reloadList();
    } else if (key == QLatin1String("item_delete")) {
        if (pos >= 0 && pos < m_list->count()) {
            delete m_list->takeItem(pos);
            selectRow(qMin(pos, m_list->count() - 1));
            updateForCurrentRow();
        }
    } else if (key == QLatin1String("_checkstate") && pos != -1) {
        if (ZoListItemWidget *row = rowWidget(pos))
            row->setChecked(val.toBool());
        if (val.toBool()) {
            selectRow(pos);
            if (QListWidgetItem *item = m_list->item(pos))
                m_list->scrollToItem(item);
        }
    }
}
