#pragma once

#include <QByteArray>
#include <QRect>
#include <QString>
#include <QVector>

// A sound or video a shown slide plays by itself.
struct ZoDeckMedia
{
    QString href;            // as the package writes it
    bool video = false;
    bool transitionSound = false;
    double start = 0;        // seconds after the slide's start
    bool hasRect = false;
    QRect rectTwips;         // page coordinates (videos)
};

struct ZoDeckSlide
{
    int page = 0;            // 1-based page of the package
    double ownTiming = -1;   // seconds; negative: none
    QVector<ZoDeckMedia> media;   // transition sound first, then by start
};

// What a show needs from the ODF package LibreOffice saved: pages, hidden
// pages, own timings and the media that start by themselves.
class ZoDeckPackage
{
public:
    bool read(const QString &packagePath, QString *error);
    bool parseContent(const QByteArray &contentXml, QString *error);

    int pageCount() const { return m_pageCount; }
    bool forceManual() const { return m_forceManual; }
    const QVector<ZoDeckSlide> &shownSlides() const { return m_shown; }
    bool hasOwnTimings() const;
    // Shown slide index (0-based) gets the own timing; 0 s stays 0 s: the
    // encoder gives such a slide a frame without making the show longer.
    void setOwnTiming(int index, double seconds);

    // XML Schema durations as LibreOffice writes them ("PT2.5S",
    // "PT00H00M03S"); the fraction is read by its digit count.
    static bool parseDuration(const QString &text, double *seconds);
    // "2.5cm", "1in", "12pt", "3mm", "1pc", "96px" in twips.
    static bool parseLengthTwips(const QString &text, double *twips);
    static bool isVideoName(const QString &href);

    enum Location { PackageMember, ExternalFile, NotPlayable };
    // Where a medium lives: a member of the package or a file. External
    // links are relative to the package (LibreOffice writes them so);
    // a link that stays inside the entry folder was relative to the
    // presentation (sourcePath) and is taken from the presentation's folder.
    static Location locate(const QString &href, const QString &packagePath, const QString &sourcePath,
                           QString *where);
    // Copies a package member to a file.
    static bool extractMember(const QString &packagePath, const QString &member, const QString &target);

private:
    int m_pageCount = 0;
    bool m_forceManual = false;
    QVector<ZoDeckSlide> m_shown;
};
