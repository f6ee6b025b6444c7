/*
 * Draws a task's slides one at a time with an overlay over them, either paged by hand or played on
 * a timer, and in compare mode beside the same slide without the overlay. It is a QFrame and also
 * an ImagePresenterHandler, so each ImagePresenter it hands itself to calls back into paintOverlay
 * once the picture is drawn. It keeps two presenters, one for the source and one for the edit, and
 * holds the list of slide paths, the effect model and the current slide index.
 */
#pragma once

#include "imagepresenter.h"

#include <QFrame>
#include <QList>
#include <QPixmap>
#include <QStringList>

class QLabel;
class ZoSlider;
class QTimer;
class QToolButton;
class QVBoxLayout;
class ZoEffectModel;
class ZomEffectEditAssistant;
class ZomWatermarkAssistant;

// The preview of the watermark dialog: a task's slides one at a time with
// the watermarks drawn over them, paged or played; in compare mode the
// slide without watermarks beside it.
class ImagePlayer : public QFrame, public ImagePresenterHandler
{
    Q_OBJECT
public:
    explicit ImagePlayer(QWidget *parent);
    ~ImagePlayer() override;

    void setData(const QStringList &images, ZoEffectModel *model);
    void clearModel();
    void retranslate();

    // ImagePresenter::paintEvent calls this after the scaled picture is drawn. pictureRect is in
    // the presenter's widget coordinates, and imageSize is the loaded pixmap's size, or 0 x 0 when
    // loading failed.
    void paintOverlay(QPainter *painter, const QRect &pictureRect, const QSize &imageSize) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    ImagePresenter *editView() const;
    ImagePresenter *sourceView() const;
    ZomWatermarkAssistant *assistant() const;
    bool isCompareMode() const;
    int currentIndex() const;
    QSize frameSize() const;
    QPixmap overlay() const;

public slots:
    void on_change_presentMode();
    void updateImage(int index);
    void slotPreImage();
    void slotNextImage();
    void slotPlay();
    void slotPause();
    void slotStop();
    void slotPlaytimer();
    void slotRefresh();
    void sloteffectDataChanged(const QString &type, const QString &key, const QVariant &value, int pos);

private:
    QToolButton *makeButton(const char *name);
    void setCompareMode(bool compare);
    void updateProgress(int index);
    void renderOverlay();

    QToolButton *m_playBtn;
    QToolButton *m_pauseBtn;
    QToolButton *m_stopBtn;
    QToolButton *m_preImageBtn;
    QToolButton *m_nextImageBtn;
    QToolButton *m_editShowBtn;
    QToolButton *m_compareShowBtn;
    ZoSlider *m_slider;
    QLabel *m_progressLabel;
    // Both views are null until they are created, so code that runs earlier must check them.
    ImagePresenter *m_sourceView = nullptr;
    ImagePresenter *m_editView = nullptr;
    QLabel *m_sourceLabel = nullptr;
    QLabel *m_resultLabel = nullptr;
    QVBoxLayout *m_mainLayout = nullptr;
    // The presenters visible in the current mode, one or two of m_sourceView and m_editView.
    QList<ImagePresenter *> m_shownViews;
    ZomWatermarkAssistant *m_assistant = nullptr;
    ZomEffectEditAssistant *m_activeAssistant = nullptr;
    QPixmap m_overlay;
    // Both start at -1 until a frame size is set.
    int m_frameWidth = -1;
    int m_frameHeight = -1;
    QTimer *m_playTimer = nullptr;
    QStringList m_images;
    ZoEffectModel *m_model = nullptr;
    int m_currentIndex = 0;
};
