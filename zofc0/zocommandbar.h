#pragma once

#include <QFrame>
#include <QList>
#include <QPointer>

class QToolButton;

// The container of the main window's tool buttons; the skin's style sheet
// gives it its look. Where it has no room for the captions under the icons
// (a narrow window with a large font), its buttons show their icons only;
// their tool tips and accessible names still say what they do.
class ZoCommandBar : public QFrame
{
    Q_OBJECT
public:
    explicit ZoCommandBar(QWidget *parent = nullptr);

    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void fitCaptions();
    int minimumWidthWith(int style);

    QList<QPointer<QToolButton>> m_captioned;
    bool m_found = false;
    int m_iconOnlyWidth = -1;
};
