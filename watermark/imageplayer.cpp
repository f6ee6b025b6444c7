/*
 * A frame that steps through a list of image files by a 1-based slider, previous and next buttons,
 * and a play timer. It always shows each image in an edit view and, in compare mode, also in a
 * source view beside it. setData takes the list and the model, renders the model's watermark into
 * m_overlay at the size of the first image, and renders it again when the model reports certain
 * changes. paintOverlay draws that overlay and the assistant's marks; the event filter passes the
 * edit view's input to the assistant, which is active only outside compare mode. Every image
 * change ends in updateImage, and updateProgress moves the slider to match without setting it off
 * again.
 */
#include "imageplayer.h"

#include "zoeffectmodel.h"
#include "zomwatermarkassistant.h"
#include "zoslider.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalBlocker>
#include <QTimer>
#include <QToolButton>

namespace {

// Playback waits 3000 ms between slides.
const int kPlayInterval = 3000;

} // namespace

ImagePlayer::ImagePlayer(QWidget *parent)
    : QFrame(parent)
{
    m_playBtn = makeButton("playBtn");
    m_pauseBtn = makeButton("pauseBtn");
    m_stopBtn = makeButton("stopBtn");
    m_preImageBtn = makeButton("preImageBtn");
    m_nextImageBtn = makeButton("nextImageBtn");
    m_editShowBtn = makeButton("editShowBtn");
    m_compareShowBtn = makeButton("compareShowBtn");
    m_slider = new ZoSlider(Qt::Horizontal, this);
    m_slider->setObjectName(QStringLiteral("iamgeshowprogressSlider"));
    m_progressLabel = new QLabel(this);
    m_progressLabel->setObjectName(QStringLiteral("iamgeshowprogressLabel"));

    auto *controls = new QHBoxLayout;
    controls->addWidget(m_preImageBtn);
    controls->addWidget(m_playBtn);
    controls->addWidget(m_pauseBtn);
    controls->addWidget(m_stopBtn);
    controls->addWidget(m_nextImageBtn);
    controls->addWidget(m_progressLabel, 1, Qt::AlignCenter);
    controls->addWidget(m_editShowBtn);
    controls->addWidget(m_compareShowBtn);
    auto *sliderAndControls = new QVBoxLayout;
    sliderAndControls->addWidget(m_slider);
    sliderAndControls->addLayout(controls);
    auto *bottom = new QHBoxLayout;
    bottom->addSpacing(6);
    bottom->addLayout(sliderAndControls);
    bottom->addSpacing(6);

    m_sourceLabel = new QLabel(this);
    m_resultLabel = new QLabel(this);
    // Both views start with no parent; adding them to the grid puts them under this frame.
    m_sourceView = new ImagePresenter(nullptr);
    m_editView = new ImagePresenter(nullptr);
    m_assistant = new ZomWatermarkAssistant(m_editView, this);
    // The filter lets the assistant see the edit view's mouse and key events.
    m_editView->installEventFilter(this);
    m_editView->setHandler(this);
    m_editView->setFocusPolicy(Qt::ClickFocus);

    auto *grid = new QGridLayout;
    grid->setContentsMargins(0, 4, 0, 4);
    grid->setHorizontalSpacing(8);
    grid->addWidget(m_sourceLabel, 0, 0, Qt::AlignHCenter);
    grid->addWidget(m_resultLabel, 0, 1, Qt::AlignHCenter);
    grid->addWidget(m_sourceView, 1, 0);
    grid->addWidget(m_editView, 1, 1);

    m_mainLayout = new QVBoxLayout(this);
    m_mainLayout->addLayout(grid);
    m_mainLayout->addLayout(bottom);

    m_pauseBtn->hide();
    // With no images yet, this shows "0 / 0" and disables both step buttons.
    updateProgress(0);
    retranslate();
    connect(m_editShowBtn, &QToolButton::clicked, this, &ImagePlayer::on_change_presentMode);
    connect(m_compareShowBtn, &QToolButton::clicked, this, &ImagePlayer::on_change_presentMode);
    connect(m_slider, &ZoSlider::valueChanged, this, &ImagePlayer::updateImage);
    connect(m_preImageBtn, &QToolButton::clicked, this, &ImagePlayer::slotPreImage);
    connect(m_nextImageBtn, &QToolButton::clicked, this, &ImagePlayer::slotNextImage);
    connect(m_playBtn, &QToolButton::clicked, this, &ImagePlayer::slotPlay);
    connect(m_pauseBtn, &QToolButton::clicked, this, &ImagePlayer::slotPause);
    connect(m_stopBtn, &QToolButton::clicked, this, &ImagePlayer::slotStop);

    // m_shownViews lists the views that receive each image; the edit view is always in it, and the
    // source view joins only in compare mode.
    m_shownViews << m_editView;
    m_sourceView->hide();
    m_sourceLabel->hide();
    m_resultLabel->hide();
    m_stopBtn->setEnabled(false);
    // With the source view hidden, this skips the layout changes but still activates the assistant
    // and sets both mode buttons.
    setCompareMode(false);
    m_playTimer = new QTimer(this);
    connect(m_playTimer, &QTimer::timeout, this, &ImagePlayer::slotPlaytimer);
}

ImagePlayer::~ImagePlayer()
{
    // The assistant still points at the edit view; it goes first.
    delete m_assistant;
    m_assistant = nullptr;
    m_activeAssistant = nullptr;
}

QToolButton *ImagePlayer::makeButton(const char *name)
{
    auto *button = new QToolButton(this);
    button->setObjectName(QString::fromLatin1(name));
    button->setAutoRaise(true);
    button->setIconSize(QSize(16, 16));
    return button;
}

ImagePresenter *ImagePlayer::editView() const
{
    return m_editView;
}

ImagePresenter *ImagePlayer::sourceView() const
{
    return m_sourceView;
}

ZomWatermarkAssistant *ImagePlayer::assistant() const
{
    return m_assistant;
}

bool ImagePlayer::isCompareMode() const
{
    // Compare mode is not stored separately; it is whether the source view is among the shown
    // views.
    return m_shownViews.contains(m_sourceView);
}

int ImagePlayer::currentIndex() const
{
    return m_currentIndex;
}

QSize ImagePlayer::frameSize() const
{
    return QSize(m_frameWidth, m_frameHeight);
}

QPixmap ImagePlayer::overlay() const
{
    return m_overlay;
}

void ImagePlayer::retranslate()
{
    m_editShowBtn->setToolTip(tr("Effects Preview"));
    m_compareShowBtn->setToolTip(tr("Preview for Compare"));
    m_playBtn->setToolTip(tr("Play"));
    m_stopBtn->setToolTip(tr("Stop"));
    m_pauseBtn->setToolTip(tr("Pause"));
    m_preImageBtn->setToolTip(tr("Previous Image"));
    m_nextImageBtn->setToolTip(tr("Next Image"));
    for (QToolButton *button : {m_editShowBtn, m_compareShowBtn, m_playBtn, m_stopBtn, m_pauseBtn, m_preImageBtn,
                                m_nextImageBtn}) {
        // Accessible names copy the tooltips, so they must be set after them.
        button->setAccessibleName(button->toolTip());
    }
    m_slider->setAccessibleName(tr("Slide"));
    m_sourceLabel->setText(tr("Original Frame:"));
    m_resultLabel->setText(tr("Fixed Frame:"));
    m_sourceView->setAccessibleName(tr("Original Frame:"));
    m_editView->setAccessibleName(tr("Fixed Frame:"));
}

void ImagePlayer::setData(const QStringList &images, ZoEffectModel *model)
{
    // The old model is disconnected first, so its changes no longer redraw this player.
    if (m_model)
        disconnect(m_model, &ZoEffectModel::effectDataChanged, this, &ImagePlayer::sloteffectDataChanged);
    m_model = model;
    if (m_model)
        connect(m_model, &ZoEffectModel::effectDataChanged, this, &ImagePlayer::sloteffectDataChanged);
    m_frameWidth = 0;
    m_frameHeight = 0;
    m_images = images;
    if (!m_images.isEmpty()) {
        const QImage first(m_images.first());
        // If the first image cannot be loaded, the frame size stays at 0 × 0 and the overlay is
        // rendered at that size.
        if (!first.isNull()) {
            m_frameWidth = first.width();
            m_frameHeight = first.height();
        }
    }
    renderOverlay();
    m_assistant->setModel(m_model);
    const int before = m_slider->value();
    // For 25 images the page step is 3, and for 5 images it is 1.
    m_slider->setPageStep((m_images.size() + 10) / 10);
    // The range stays at least 1..1 even when the list is empty.
    m_slider->setRange(1, qMax(1, m_images.size()));
    m_slider->setValue(1);
    // A slider that already stood at 1 emits nothing, yet the slides may be new.
    if (before == 1)
        updateImage(1);
}

void ImagePlayer::clearModel()
{
    m_model = nullptr;
    m_assistant->clearModel();
}

void ImagePlayer::renderOverlay()
{
    m_overlay = m_model ? m_model->getWatermarkImage(m_frameWidth, m_frameHeight) : QPixmap();
}

void ImagePlayer::sloteffectDataChanged(const QString &, const QString &key, const QVariant &, int pos)
{
    // Changes with pos −1 are ignored unless they are an item move or a reset.
    if (pos == -1 && key != QLatin1String("item_move") && key != QLatin1String("reset"))
        return;
    renderOverlay();
    m_editView->update();
}

void ImagePlayer::paintOverlay(QPainter *painter, const QRect &pictureRect, const QSize &imageSize)
{
    // A null source rectangle draws the whole pixmap, scaled into the picture's rectangle.
    if (!m_overlay.isNull())
        painter->drawPixmap(QRectF(pictureRect), m_overlay, QRectF());
    if (m_activeAssistant)
        m_activeAssistant->paint(painter, imageSize, pictureRect);
}

bool ImagePlayer::eventFilter(QObject *watched, QEvent *event)
{
    // Events are only handed to the assistant; this function returns what QFrame::eventFilter
    // returns.
    if (watched == m_editView && m_activeAssistant && m_activeAssistant->isEnabled()) {
        switch (event->type()) {
        case QEvent::MouseMove:
            m_activeAssistant->mouseMoveEvent(static_cast<QMouseEvent *>(event));
            break;
        case QEvent::MouseButtonPress:
            m_activeAssistant->mousePressEvent(static_cast<QMouseEvent *>(event));
            break;
        case QEvent::KeyPress:
            m_activeAssistant->keyPressEvent(static_cast<QKeyEvent *>(event));
            break;
        case QEvent::MouseButtonRelease:
            m_activeAssistant->mouseReleaseEvent(static_cast<QMouseEvent *>(event));
            break;
        default:
            m_activeAssistant->otherEvent(event);
            break;
        }
    }
    return QFrame::eventFilter(watched, event);
}

void ImagePlayer::updateImage(int index)
{
    QString path;
    // An index outside 1..count sends an empty path to the shown views and sets the current index
    // to 0.
    if (index >= 1 && index <= m_images.size()) {
        path = m_images.at(index - 1);
        m_currentIndex = index;
    } else {
        m_currentIndex = 0;
    }
    for (ImagePresenter *view : qAsConst(m_shownViews))
        view->setImage(path);
    updateProgress(m_currentIndex);
}

void ImagePlayer::updateProgress(int index)
{
    {
        // Blocking stops the slider's valueChanged from calling updateImage again.
        const QSignalBlocker blocker(m_slider);
        m_slider->setValue(index);
    }
    m_progressLabel->setText(QStringLiteral("%1 / %2").arg(index).arg(m_images.size()));
    m_preImageBtn->setEnabled(index > 1);
    // With 5 images, index 5 disables Next and index 1 disables Previous; index 0 disables both.
    m_nextImageBtn->setEnabled(index >= 1 && index < m_images.size());
}

void ImagePlayer::on_change_presentMode()
{
    if (sender() == m_editShowBtn)
        setCompareMode(false);
    else if (sender() == m_compareShowBtn)
        setCompareMode(true);
}

void ImagePlayer::setCompareMode(bool compare)
{
    const bool sourceShown = m_shownViews.contains(m_sourceView);
    if (compare) {
        if (!sourceShown) {
            for (ImagePresenter *view : {m_editView, m_sourceView}) {
                QSizePolicy policy = view->sizePolicy();
                policy.setHeightForWidth(true);
                view->setSizePolicy(policy);
                view->setAspectRatio(4, 3);
            }
            m_sourceLabel->show();
            m_resultLabel->show();
            m_shownViews << m_sourceView;
            m_sourceView->show();
            // The layout [grid, bottom] becomes [stretch, grid, bottom] and then [stretch, grid,
            // stretch, bottom], which centres the grid vertically.
            m_mainLayout->insertStretch(0);
            m_mainLayout->insertStretch(2);
        }
        // With no active assistant, the edit view neither forwards input to it nor paints its
        // marks.
        m_activeAssistant = nullptr;
    } else {
        if (sourceShown) {
            for (ImagePresenter *view : {m_editView, m_sourceView}) {
                QSizePolicy policy = view->sizePolicy();
                policy.setHeightForWidth(false);
                view->setSizePolicy(policy);
            }
            m_sourceLabel->hide();
            m_resultLabel->hide();
            m_shownViews.removeAll(m_sourceView);
            m_sourceView->hide();
            // Index 2 is removed before index 0 so that the first removal does not shift the
            // second; this restores [grid, bottom].
            delete m_mainLayout->takeAt(2);
            delete m_mainLayout->takeAt(0);
            m_mainLayout->update();
        }
        m_activeAssistant = m_assistant;
    }
    // Showing the image again gives a newly shown source view the current image.
    updateImage(m_currentIndex);
    // The button for the mode already in use is disabled.
    m_editShowBtn->setEnabled(compare);
    m_compareShowBtn->setEnabled(!compare);
    m_editView->update();
}

void ImagePlayer::slotPreImage()
{
    // The slider's valueChanged calls updateImage; at image 1 the value does not change, so
    // nothing happens.
    m_slider->setValue(qMax(1, m_currentIndex - 1));
}

void ImagePlayer::slotNextImage()
{
    m_slider->setValue(qMin(m_images.size(), m_currentIndex + 1));
}

void ImagePlayer::slotPlay()
{
    m_stopBtn->setEnabled(true);
    m_playBtn->hide();
    m_pauseBtn->show();
    // The first step comes only after one full interval.
    m_playTimer->start(kPlayInterval);
}

void ImagePlayer::slotPause()
{
    // Stop stays enabled while paused, so playback can still be rewound to the first image.
    m_stopBtn->setEnabled(true);
    m_pauseBtn->hide();
    m_playBtn->show();
    m_playTimer->stop();
}

void ImagePlayer::slotStop()
{
    m_playTimer->stop();
    // Stopping always rewinds to the first image.
    updateImage(1);
    m_playBtn->setEnabled(true);
    m_playBtn->show();
    m_pauseBtn->hide();
    m_stopBtn->setEnabled(false);
}

void ImagePlayer::slotPlaytimer()
{
    const int next = m_currentIndex + 1;
    // Past the last image, playback stops and returns to image 1.
    if (next > m_images.size())
        slotStop();
    else
        m_slider->setValue(next);
}

void ImagePlayer::slotRefresh()
{
    m_editView->update();
}
