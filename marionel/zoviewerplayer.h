#pragma once

#include "zokarvexinterface.h"
#include "zorendercache.h"

#include <QObject>
#include <QSize>
#include <QThread>

#include <atomic>
#include <functional>
#include <memory>

class ZoShowRecording;
struct SlideShowBlock;

// The player of viewer mode: the thread behind a viewer-mode handle of
// startPlayer. Once resumed it puts its windows on the message bus
// ("MsgWindow", "MsgInfoWindow", "screenClass" with its "paneClassDC") and
// follows the player messages and the shared blocks: the import handshake
// of "SLIDEHEIGHTWIDTH", or a show whose slides the program advances.
class ZoViewerPlayer : public QThread
{
public:
    ZoViewerPlayer();
    ~ZoViewerPlayer() override;

    // What the player serves; set before it is resumed.
    void setImport(const ZoRenderEntry &entry, const std::atomic<bool> *cancel);
    void setShow(std::shared_ptr<ZoShowRecording> show, bool record);

    // Starts the thread behind the handle of a player that still exists.
    static bool resume(ZoPlayerHandle handle);
    // Ends the event loop once the message in hand is answered, and waits.
    void stop();

    // A show's slide changes go to "KESTPPT" (currentSlide).
    static void slideShown(SlideChangeNote *note);

protected:
    void run() override;

private:
    void announceImport();
    void importMessage(uint msg);
    void drawPictures();
    void showMessage(uint msg);
    static bool updateShowBlock(const std::function<void(SlideShowBlock *)> &change);

    QObject m_context;     // on the player's thread: queued work and the stop
    std::unique_ptr<ZoRenderEntry> m_importEntry;
    const std::atomic<bool> *m_cancel = nullptr;
    QSize m_pictureSize;
    int m_startExports = 0;
    bool m_importOver = false;
    std::shared_ptr<ZoShowRecording> m_show;
    bool m_record = false;
    bool m_started = false;
    bool m_finished = false;
};
