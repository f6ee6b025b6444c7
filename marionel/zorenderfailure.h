#pragma once

#include <QMetaType>
#include <QString>

// Why the renderer could not open or draw a presentation, told to the user
// by the import and by a conversion. Only Unreadable blames the presentation itself.
struct ZoRenderFailure
{
    enum Cause {
        Unreadable,    // its format or content, or no cause known
        Hidden,        // every slide is hidden: nothing to draw
        NoSpace,       // a file could not be written: folder's disk is full
        HostStopped,   // marionelhost ended by a signal the renderer did not send
        TimeLimit,     // marionelhost passed limitSeconds
        DrawingStopped // a drawing process ended by a signal twice
    };
    Cause cause = Unreadable;
    QString folder;           // NoSpace
    int limitSeconds = 0;     // TimeLimit
    int signal = 0;           // DrawingStopped

    // The failure the renderer last reported on the calling thread; cleared
    // at each open.
    static ZoRenderFailure last();
    static void report(const ZoRenderFailure &failure);
    static void clear();
    // What ended the process's last show (one at a time) without its
    // pictures; cleared as a show starts.
    static ZoRenderFailure lastShow();
    static void reportShow(const ZoRenderFailure &failure);
    // The user's words for DrawingStopped.
    QString drawingStoppedText() const;
    // The file system of folder has less than `needed` bytes left for us, or
    // no free file entry: a write there has failed for want of space.
    static bool lacksSpace(const QString &folder, qint64 needed);
};
Q_DECLARE_METATYPE(ZoRenderFailure)
