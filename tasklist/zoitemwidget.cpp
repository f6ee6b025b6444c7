/*
 * Shows one task as a card and keeps it in step with the task both ways. setupUi builds the
 * controls and connects the task's signals to slots that refresh the information, status, slide
 * and progress; connectControls wires the slide buttons and the check box. Toward the task go
 * clickBtn, checkedChanged and the edited name, written on editingFinished. m_slideIndex is shared
 * by the slide buttons, the picture clicks and updateButtons, m_busy locks the controls while the
 * task's job runs, and setTextColors switches the texts between the colours parsed from the skin's
 * textColor property.
 */
#include "zoitemwidget.h"

#include "qimagelabel.h"
#include "zolog.h"
#include "zomtaskitem.h"
#include "zomtaskstatus.h"
#include "zoprofilelineedit.h"
#include "zoskinitemmodel.h"
#include "vorpaneunits.h"

#include <QCheckBox>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QSpacerItem>
#include <QToolButton>

namespace {

// Indexes into m_values, in the order of the information rows under the name; Location is the
// last, drawn by ElidedPathLabel.
enum Value { Profile, SlideCount, Duration, OutputSize, Location };

// A path shortened in its middle to the room the card gives it; the whole
// path is in the tool tip.
class ElidedPathLabel : public QLabel
{
public:
    explicit ElidedPathLabel(QWidget *parent)
        : QLabel(parent)
    {
        setMinimumWidth(0);
        // With the width policy ignored, a long path never widens the card; paintEvent elides it
        // to whatever width the layout leaves.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setPen(palette().color(QPalette::WindowText));
        const QRect area = contentsRect();
        painter.drawText(area, int(alignment()), fontMetrics().elidedText(text(), Qt::ElideMiddle, area.width()));
    }
};

QString percentText(double value)
{
    // One decimal: 45.67 gives "45.7%".
    return QStringLiteral("%1%").arg(value, 0, 'f', 1, QLatin1Char(' '));
}

QString textOrDashes(const QVariant &value)
{
    // A value the task lacks shows as "--".
    return value.isValid() ? value.toString() : QStringLiteral("--");
}

} // namespace

ZoItemWidget::ZoItemWidget(ZomTaskItem *task, QWidget *parent)
    : QWidget(parent)
    , m_task(task)
{
    setObjectName(QStringLiteral("ZoItemWidget"));
    // setupUi must come first: connectControls and retranslate work on the controls it creates.
    setupUi();
    connectControls();
    retranslate();
    // The card itself takes no focus; only its controls do, and only on a click.
    setFocusPolicy(Qt::NoFocus);
}

ZoItemWidget::~ZoItemWidget() = default;

void ZoItemWidget::setupUi()
{
    m_check = new QCheckBox(this);
    m_check->setObjectName(QStringLiteral("iconCheck"));
    m_previous = new QToolButton(this);
    m_previous->setObjectName(QStringLiteral("previewPre"));
    m_previous->setArrowType(Qt::LeftArrow);
    m_next = new QToolButton(this);
    m_next->setObjectName(QStringLiteral("previewNext"));
    m_next->setArrowType(Qt::RightArrow);
    m_picture = new QImageLabel(this);
    m_picture->setFixedSize(200, 150);
    m_statusLabel = new QLabel(this);
    m_statusLabel->setTextFormat(Qt::RichText);
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("iconProgressBar"));
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    m_progress->setTextVisible(false);
    m_percentLabel = new QLabel(percentText(0), this);
    // Six captions, one per information row; retranslate fills their texts.
    for (QLabel *&caption : m_captions)
        caption = new QLabel(this);
    m_name = new ZoProfileLineEdit(this);
    m_name->setObjectName(QStringLiteral("nameDisplay"));
    m_name->setContentsMargins(1, 1, 4, 1);
    m_name->setContextMenuPolicy(Qt::NoContextMenu);
    // The first four values are plain labels; the folder gets the eliding label.
    for (int i = 0; i < Location; ++i)
        m_values[i] = new QLabel(this);
    m_values[Location] = new ElidedPathLabel(this);

    // The list is one stop of Tab: its cards' controls take the focus only
    // when clicked.
    for (QWidget *control : {static_cast<QWidget *>(m_check), static_cast<QWidget *>(m_previous),
                             static_cast<QWidget *>(m_next), static_cast<QWidget *>(m_name)})
        control->setFocusPolicy(Qt::ClickFocus);

    // createLayout places the controls before the first refresh fills them.
    createLayout();
    updateButtons();
    showDefaultPicture();
    updateStatus();
    refreshInfo();

    if (ZomTaskItem *task = m_task) {
        connect(task, &ZomTaskItem::taskItemInfoChanged, this, &ZoItemWidget::infoChaned);
        connect(task, &ZomTaskItem::currentSilde, this, &ZoItemWidget::on_ShowSlide);
        connect(task, &ZomTaskItem::translateLang, this, &ZoItemWidget::retranslate);
        connect(task, &ZomTaskItem::ImportingProgress, this, &ZoItemWidget::on_ImportingProgress);
        connect(task, &ZomTaskItem::ConvertingProgress, this, &ZoItemWidget::on_ConvertingProgress);
        connect(task, &ZomTaskItem::nameChanged, this, &ZoItemWidget::updateName);
        connect(task, &ZomTaskItem::nameEdited, this, &ZoItemWidget::nameSelected);
        connect(task, &ZomTaskItem::textColors, this, qOverload<bool>(&ZoItemWidget::setTextColors));
        connect(task, &ZomTaskItem::tpStarted, this, &ZoItemWidget::on_tpStart);
        connect(task, &ZomTaskItem::tpFinished, this, &ZoItemWidget::on_tpFinished);
        connect(this, &ZoItemWidget::clickBtn, task, &ZomTaskItem::changeItemStatus);
    }
    connect(m_name, &QLineEdit::editingFinished, this, &ZoItemWidget::setProfileFile);
    connect(m_name, &ZoProfileLineEdit::mouseClick, this, &ZoItemWidget::clickBtn);
    connect(m_name, &ZoProfileLineEdit::nameRefused, this, &ZoItemWidget::nameRefused);
    // The name becomes the file name of the task's video.
    QPointer<ZomTaskItem> task = m_task;
    m_name->setNameCheck([task](const QString &name) {
        return task ? task->nameProblem(name) : Vorpaneunits::FileNameProblem(name);
    });
    // A click on the check box also counts as a click on the card; the state change itself goes
    // through setChecked.
    connect(m_check, &QCheckBox::clicked, this, &ZoItemWidget::clickBtn);
    setMinimumWidth(570);
}

void ZoItemWidget::createLayout()
{
    auto *pictureGrid = new QGridLayout;
    pictureGrid->setSpacing(1);
    pictureGrid->addWidget(m_check, 0, 0, Qt::AlignTop);
    pictureGrid->addWidget(m_previous, 1, 0);
    // The picture spans three rows, so the arrow buttons in row 1 sit beside its middle and the
    // check box above the left arrow.
    pictureGrid->addWidget(m_picture, 0, 1, 3, 1);
    pictureGrid->addWidget(m_next, 1, 2);

    auto *infoGrid = new QGridLayout;
    infoGrid->setHorizontalSpacing(10);
    infoGrid->setVerticalSpacing(2);
    infoGrid->setContentsMargins(10, 20, 0, 0);
    for (int row = 0; row < 6; ++row)
        infoGrid->addWidget(m_captions[row], row, 0);
    infoGrid->addWidget(m_name, 0, 1);
    // Rows 1 to 5 take m_values[0] to m_values[4], matching the captions after "Name:".
    for (int row = 1; row < 6; ++row)
        infoGrid->addWidget(m_values[row - 1], row, 1);

    auto *progressRow = new QHBoxLayout;
    progressRow->setSpacing(10);
    progressRow->addWidget(m_progress);
    progressRow->addItem(new QSpacerItem(6, 0, QSizePolicy::Fixed, QSizePolicy::Minimum));
    m_percentLabel->setMinimumWidth(40);
    m_percentLabel->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    progressRow->addWidget(m_percentLabel);
    progressRow->addItem(new QSpacerItem(10, 0, QSizePolicy::Fixed, QSizePolicy::Minimum));

    auto *card = new QGridLayout(this);
    card->setSpacing(0);
    card->setContentsMargins(4, 4, 2, 0);
    card->addLayout(pictureGrid, 0, 0);
    card->addLayout(infoGrid, 0, 1);
    card->addWidget(m_statusLabel, 1, 0, Qt::AlignCenter);
    card->addLayout(progressRow, 1, 1, Qt::AlignLeft | Qt::AlignVCenter);
    // Only the information column stretches; the picture column keeps its fixed width.
    card->setColumnStretch(1, 1);
}

void ZoItemWidget::connectControls()
{
    connect(m_previous, &QToolButton::clicked, this, &ZoItemWidget::showpre);
    connect(m_next, &QToolButton::clicked, this, &ZoItemWidget::shownext);
    connect(m_picture, &QImageLabel::clicked, this, &ZoItemWidget::shownext_circle);
    connect(m_check, &QCheckBox::stateChanged, this, &ZoItemWidget::setChecked);
    if (m_task)
        connect(this, &ZoItemWidget::checkedChanged, m_task.data(), &ZomTaskItem::on_checked);
}

void ZoItemWidget::retranslate()
{
    const QString captions[6] = {tr("Name:"), tr("Target Profile:"), tr("Slide Count:"), tr("Duration:"),
                                 tr("Output Size:"), tr("Location:")};
    for (int i = 0; i < 6; ++i)
        m_captions[i]->setText(captions[i]);
    m_previous->setToolTip(tr("Previous Slide"));
    m_previous->setAccessibleName(tr("Previous Slide"));
    m_next->setToolTip(tr("Next Slide"));
    m_next->setAccessibleName(tr("Next Slide"));
    m_name->setAccessibleName(tr("Name"));
    m_progress->setAccessibleName(tr("Progress"));
    // The status words are translated too, so the status line is rebuilt.
    updateStatus();
}

void ZoItemWidget::showDefaultPicture()
{
    m_picture->loadImage(ZoSkinItemModel::skinRootDir() + QDir::separator() + QStringLiteral("ppt_default.png"));
}

int ZoItemWidget::slideCount() const
{
    return m_task ? m_task->slideImages().size() : 0;
}

void ZoItemWidget::refreshInfo()
{
    if (!m_task)
        return;
    showName(textOrDashes(m_task->data(QStringLiteral("name"))));
    // Shows the start of a name longer than the field.
    m_name->setCursorPosition(0);
    const QString keys[4] = {QStringLiteral("target"), QStringLiteral("slider_count"), QStringLiteral("duration"),
                             QStringLiteral("outsize")};
    // The keys follow the Value order, Profile to OutputSize.
    for (int i = 0; i < 4; ++i)
        m_values[i]->setText(textOrDashes(m_task->data(keys[i])));
    m_values[Location]->setText(QDir::toNativeSeparators(m_task->url()));
    m_values[Location]->setToolTip(m_values[Location]->text());
    // A changed state makes the box emit stateChanged, which setChecked passes on to the task as
    // checkedChanged.
    m_check->setChecked(m_task->checkState() == Qt::Checked);
}

void ZoItemWidget::updateStatus()
{
    if (!m_task)
        return;
    const int state = m_task->statusData(ZomTaskItem::StateRole).toInt();
    const QString red = QStringLiteral("<font color=red>%1</font>");
    QString text;
    switch (state) {
    case Zom::TaskInfo: text = tr("Importing"); break;
    case Zom::TaskWorking: text = tr("Converting"); break;
    case Zom::TaskPaused: text = tr("Pause Converting"); break;
    case Zom::TaskWaiting: text = tr("Waiting"); break;
    case Zom::TaskDone: text = tr("Done"); break;
    case Zom::TaskFailed: text = red.arg(tr("Failed")); break;
    case Zom::TaskAbort: text = red.arg(tr("Abort")); break;
    default: break;
    }
    // The recorded mark and the status text are set on every call; the progress row below only
    // when the state changes.
    m_picture->setRecordedMark(m_task->isRecordedTask());
    m_statusLabel->setText(text);
    // infoChaned calls this on each change of the task, so an unchanged state must not reset the
    // bar and percentage it is showing.
    if (state == m_lastState)
        return;
    // The bar appears only while importing or converting, starting from 0 in each such state.
    const bool progressShown = state == Zom::TaskInfo || state == Zom::TaskWorking;
    m_progress->setValue(0);
    if (progressShown)
        m_percentLabel->setText(percentText(0));
    m_progress->setVisible(progressShown);
    m_percentLabel->setVisible(progressShown);
    m_lastState = state;
}

void ZoItemWidget::updateButtons()
{
    const int count = slideCount();
    // With 3 slides, index 0 disables previous and index 2 disables next; with none, next stays
    // disabled; a running job disables all four controls.
    m_previous->setEnabled(m_slideIndex != 0 && !m_busy);
    m_next->setEnabled(m_slideIndex != count - 1 && count != 0 && !m_busy);
    m_name->setEnabled(!m_busy);
    m_check->setEnabled(!m_busy);
}

void ZoItemWidget::showSlide(int index)
{
    // The buttons follow m_slideIndex, which callers set before this; an index outside the slide
    // list leaves the picture as it was.
    updateButtons();
    if (!m_task)
        return;
    const QStringList slides = m_task->slideImages();
    if (index >= 0 && index < slides.size())
        m_picture->loadImage(slides.at(index));
}

void ZoItemWidget::infoChaned()
{
    updateStatus();
    showSlide(m_slideIndex);
    refreshInfo();
}

void ZoItemWidget::on_ShowSlide(int n)
{
    // n counts from 1: slide 1 is index 0.
    m_slideIndex = n - 1;
    showSlide(m_slideIndex);
}

void ZoItemWidget::shownext()
{
    // Stops at the last slide; the arrow buttons also report a click on the card through clickBtn.
    m_slideIndex = qMin(m_slideIndex + 1, slideCount() - 1);
    showSlide(m_slideIndex);
    emit clickBtn();
}

void ZoItemWidget::showpre()
{
    m_slideIndex = qMax(m_slideIndex - 1, 0);
    showSlide(m_slideIndex);
    emit clickBtn();
}

void ZoItemWidget::shownext_circle()
{
    const int count = slideCount();
    // With no slides there is nothing to cycle through, and this keeps the modulo below from
    // dividing by zero.
    if (count <= 0)
        return;
    // A click on the picture wraps around: with 3 slides, index 2 goes to 0. Unlike the arrows, it
    // emits no clickBtn.
    m_slideIndex = (m_slideIndex + 1) % count;
    showSlide(m_slideIndex);
}

void ZoItemWidget::setChecked(int state)
{
    // A partly checked state is passed on to no one.
    if (state == Qt::Checked)
        emit checkedChanged(true);
    else if (state == Qt::Unchecked)
        emit checkedChanged(false);
}

void ZoItemWidget::applyCheckState(int state)
{
    m_check->setCheckState(Qt::CheckState(state));
    // This emit reaches the task even when the box already held the state and so emitted no
    // stateChanged.
    if (state == Qt::Checked)
        emit checkedChanged(true);
    else if (state == Qt::Unchecked)
        emit checkedChanged(false);
}

void ZoItemWidget::showProgress(double fraction)
{
    // fraction runs from 0 to 1: 0.4567 sets the bar to 45, truncated, and the label to "45.7%".
    const double v = fraction * 100;
    m_progress->setValue(int(v));
    m_percentLabel->setText(percentText(v));
}

void ZoItemWidget::on_ImportingProgress(double fraction)
{
    showProgress(fraction);
}

void ZoItemWidget::on_ConvertingProgress(double fraction)
{
    showProgress(fraction);
}

void ZoItemWidget::updateName(const QString &key, const QVariant &value)
{
    if (key == QLatin1String("name"))
        showName(value.toString());
}

// A screen reader names the card and its check box by the task, as the list
// names a task's row and check box.
void ZoItemWidget::showName(const QString &name)
{
    m_name->setText(name);
    setAccessibleName(name);
    m_check->setAccessibleName(name);
}

QLineEdit *ZoItemWidget::nameField() const
{
    return m_name;
}

void ZoItemWidget::nameSelected()
{
    m_name->selectAll();
    m_name->setFocus(Qt::OtherFocusReason);
}

void ZoItemWidget::setProfileFile()
{
    const QString text = m_name->text();
    // An emptied field writes nothing, so the task keeps its last name.
    if (m_task && !text.isEmpty())
        m_task->setData(2, text);
}

void ZoItemWidget::setTextColors()
{
    // Without an argument the card counts as selected.
    setTextColors(true);
}

void ZoItemWidget::setTextColors(bool bSelect)
{
    // m_colors[0] colours an unselected card and m_colors[1] a selected one.
    const QPalette normal(m_colors[0]);
    const QPalette selected(m_colors[1]);
    // If the captions lack the selected colour, as after a new textColor, the palettes are applied
    // again even though the card was already selected.
    if (bSelect && m_captions[0]->palette().color(QPalette::Text) != selected.color(QPalette::Text))
        m_lastSelection = false;
    if (bSelect != m_lastSelection) {
        const QPalette &palette = bSelect ? selected : normal;
        m_name->setModified(!bSelect);
        if (bSelect)
            m_nameEditing = false;
        for (QLabel *caption : m_captions)
            caption->setPalette(palette);
        m_name->setStyleSheet(bSelect ? QStringLiteral("color: #FFFFFF") : QStringLiteral("color: #000000"));
        for (QLabel *value : m_values)
            value->setPalette(palette);
        m_statusLabel->setPalette(palette);
        m_percentLabel->setPalette(palette);
        // Becoming selected takes the focus off the name field, so selecting a card does not start
        // editing its name.
        if (bSelect && m_name->hasFocus())
            setFocus(Qt::OtherFocusReason);
    }
    m_lastSelection = bSelect;
    // The view repaints a selected cell often and each paint calls this; m_nameEditing makes the
    // switch to the editing look, caret cursor and white background, happen once when the name
    // field of a selected card gains focus, and the switch back once when it loses it.
    if (!bSelect) {
        m_name->setCursor(Qt::ArrowCursor);
    } else if (m_name->hasFocus()) {
        if (!m_nameEditing) {
            m_name->setCursor(Qt::IBeamCursor);
            m_name->setStyleSheet(QStringLiteral("background: white"));
            m_nameEditing = true;
        }
    } else if (m_nameEditing) {
        m_name->setCursor(Qt::ArrowCursor);
        m_name->setStyleSheet(QStringLiteral("color: #FFFFFF"));
        m_nameEditing = false;
    }
}

void ZoItemWidget::on_tpStart(ZomTaskItem *)
{
    // Between tpStarted and tpFinished the slide buttons, the name and the check box are disabled.
    m_busy = true;
    updateButtons();
}

void ZoItemWidget::on_tpFinished(ZomTaskItem *)
{
    m_busy = false;
    updateButtons();
}

void ZoItemWidget::on_ItemSelected(int count)
{
    // An empty selection changes nothing; otherwise the name scrolls back to its start.
    if (count == 0)
        return;
    if (!m_name) {
        ZO_LOG_POS("ZoItemWidget::on_ItemSelected");
        writeLog("%s", "");
        return;
    }
    m_name->setCursorPosition(0);
}

void ZoItemWidget::setTextColor(const QString &value)
{
    if (value == m_textColor)
        return;
    m_textColor = value;
    parseTextColor(value);
}

void ZoItemWidget::parseTextColor(const QString &value)
{
    if (value.isEmpty()) {
        ZO_LOG_POS("ZoItemWidget::parseTextColor");
        writeLog("%s", "color num is not right in skin.css");
        return;
    }
    // The value is made of "#r,g,b" parts: the part at index n sets m_colors[n], and any part past
    // the third overwrites m_colors[2]. A skipped part still uses up its index: "#1,2#3,4,5" sets
    // only m_colors[1].
    const QStringList parts = value.split(QLatin1Char('#'), Qt::SkipEmptyParts);
    for (int n = 0; n < parts.size(); ++n) {
        const QStringList numbers = parts.at(n).split(QLatin1Char(','), Qt::SkipEmptyParts);
        // A part with fewer than three numbers names no colour.
        if (numbers.size() < 3)
            continue;
        // Numbers that do not parse give 0; alpha is always opaque.
        const QColor c(numbers.at(0).trimmed().toInt(), numbers.at(1).trimmed().toInt(),
                       numbers.at(2).trimmed().toInt(), 255);
        m_colors[qMin(n, 2)] = c;
    }
}
