#pragma once

#include <QScrollArea>

class QLabel;

// The text of a message box or question. It wraps at the width its dialog
// gives it and asks for the height of the whole text; when the dialog would
// not fit the screen any more, the dialog lowers that height and the text
// scrolls instead of losing its end (ZoDialog fits it when shown).
class ZoMessageText : public QScrollArea
{
    Q_OBJECT
public:
    // Lines wrap at this width at least, where the screen has room.
    static constexpr int kReadableWidth = 420;

    // Takes the label's place in its window's layout and holds it.
    explicit ZoMessageText(QLabel *label);

    QLabel *label() const;
    // The width of the text's widest line, unwrapped.
    int naturalWidth() const;
    int textWidth() const;
    void setTextWidth(int width);
    // At most this tall; a taller text scrolls.
    void setMaximumTextHeight(int height);
    // The height the whole text takes at the text width.
    int neededHeight() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    void updateScrolling();

    int m_textWidth;
    int m_maximumTextHeight;
};
