#pragma once

#include <QString>

// Twelve activity counters (a0..a11) kept across runs in one preference
// text; a12 reports whether presentations can be rendered.
class MainUsageCounters
{
public:
    enum Counter {
        ConvertDone = 0, ConvertFailed, ListView, ThumbnailView, QuickConvertStart, RecordStart, ConvertStart,
        Size960x540, Size1280x720, Size1440x1080, Size1920x1080, ProfileChange, Count
    };

    // The counters before anything was stored: the view the program starts
    // in counts as already chosen once.
    explicit MainUsageCounters(bool pptUsable = true);

    int value(int counter) const { return m_values[counter]; }
    bool loaded() const { return m_loaded; }

    // Adds one and stores the text.
    void increment(int counter);
    // The stored text as the previous run left it: every known counter is
    // taken over, the stored text goes to the usage report, and the
    // counters count as loaded from now on.
    void load();

    QString text() const;

private:
    void save() const;

    int m_values[Count];
    bool m_pptUsable;
    bool m_loaded = false;
};
