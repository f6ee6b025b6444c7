/*
 * Declares the renderer behind ZoKarvexInterface. It owns at most one opened presentation
 * (m_entry) and, while a show runs, its sampler, recording, show window and, in viewer mode, a
 * viewer player. The private helpers split playShow into opening an entry, making frames,
 * recording and starting a viewer show, with stopShow and stopViewer to tear these down.
 */
#pragma once

#include "zokarvexinterface.h"
#include "zorendercache.h"
#include "zoshowfiles.h"

#include <QPointer>
#include <QSize>

#include <atomic>
#include <memory>
#include <mutex>

class ZoShowRecording;
class ZoShowSampler;
class ZoShowWindow;
class ZoViewerPlayer;

// The renderer object behind createKarvex: one opened presentation at a
// time, used from one thread at a time.
class ZoKarvex : public ZoKarvexInterface
{
public:
    ZoKarvex();
    ~ZoKarvex() override;

    ZoPlayerHandle startPlayer(SlideChangeCallback cb, const QString &path, int reserved, bool whole) override;
    bool getPowerPointVersion(QString *version, QString *build, int capacity) override;
    bool isAutomationUsable() override;
    bool openPresentation(const QString &path, SlideShowInfo *info) override;
    bool exportSlides(const QString &path, const QString &folder, const QString &format,
                      int width, int height) override;
    void setProgressCallback(ExportProgressCallback cb) override;
    bool playShow(const QString &path, int showHeight, int showWidth,
                  float secondsPerSlide, bool record) override;
    void setShowState(int state) override;
    int showState() override;
    void activateShow() override;
    void setPowerPointMode(bool automation) override;
    bool isReady() override;
    void close() override;

private:
    bool openEntry(const QString &path);
    bool isOpen(const QString &path) const;
    void stopShow();
    void stopViewer();
    bool makeShowFrames(const ZoShowFiles::ShowSetup &setup);
    bool startRecording(const ZoShowFiles::ShowSetup &setup);
    bool startViewerShow(ZoShowFiles::ShowSetup setup, bool record);

    // Starts in automation (PowerPoint) mode until setPowerPointMode says otherwise.
    bool m_automation = true;
    SlideChangeCallback m_slideCallback = nullptr;
    QString m_playerPath;
    ExportProgressCallback m_progress = nullptr;
    std::atomic<bool> m_cancel{false};
    std::mutex m_operation;              // held by every operation and by close()
    // Sole owner of the opened entry; replacing or resetting it deletes the previous one.
    std::unique_ptr<ZoRenderEntry> m_entry;
    std::unique_ptr<ZoShowSampler> m_sampler;
    // Held by shared pointer, so the recording can outlive this member while another holder keeps
    // it.
    std::shared_ptr<ZoShowRecording> m_recording;
    // A QPointer becomes null by itself when the window object is deleted, so a null check tells
    // whether the window still exists.
    QPointer<ZoShowWindow> m_window;     // touched on the GUI thread only
    std::unique_ptr<ZoViewerPlayer> m_viewer;   // viewer mode
};
