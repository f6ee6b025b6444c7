/*
 * Builds the hot-key balloon from a title label and a two-column grid of action names and key
 * sequences. It is a frameless, always-on-top tool window whose parent is the balloon button. Any
 * mouse press hides it and raises ActivePPT, which the button passes on. Every paint draws a
 * one-pixel black frame over the label.
 */
#include "zomballoonlabel.h"
#include "zomballoonbtn.h"

#include <QGridLayout>
#include <QPainter>
#include <QVBoxLayout>

ZomBalloonLabel::ZomBalloonLabel(ZomBalloonBtn *button)
    : QLabel(button)
{
    setObjectName(QStringLiteral("BalloonLabel"));
    // A transient of the record panel, above the show as the panel is; a
    // click on it leaves the focus with the show.
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint
                   | Qt::WindowDoesNotAcceptFocus);
    setMargin(1);

    auto *title = new QLabel(tr("Shortcut Keys of Presentation Record Panel:"), this);
    auto *grid = new QGridLayout;
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setVerticalSpacing(1);
    grid->setHorizontalSpacing(15);
    // The action names are translated; the key sequences are fixed Latin-1 text and are never
    // translated.
    const std::pair<QString, const char *> rows[] = {{tr("Record"), "Ctrl+Shift+R"},
                                                     {tr("Pause"), "Ctrl+Shift+P"},
                                                     {tr("Stop"), "Ctrl+Shift+S"},
                                                     {tr("Hide/Display Panel"), "Ctrl+Shift+H"}};
    int row = 0;
    for (const auto &entry : rows) {
        grid->addWidget(new QLabel(entry.first, this), row, 0, Qt::AlignLeft);
        grid->addWidget(new QLabel(QString::fromLatin1(entry.second), this), row, 1, Qt::AlignLeft);
        ++row;
    }
    auto *box = new QVBoxLayout;
    box->setContentsMargins(4, 4, 4, 2);
    box->addWidget(title);
    box->addLayout(grid);
    setLayout(box);
    // The size is fixed here from the layout, so that the button's clickPlacement and
    // repaintPlacement can work from m_balloon->size() before the balloon is first shown.
    adjustSize();
}

void ZomBalloonLabel::mousePressEvent(QMouseEvent *)
{
    hide();
    emit ActivePPT();
}

void ZomBalloonLabel::paintEvent(QPaintEvent *event)
{
    QLabel::paintEvent(event);
    QPainter painter(this);
    painter.setPen(QColor(0, 0, 0, 255));
    // adjusted(0,0,-1,-1) keeps the whole frame inside the widget. The setMargin(1) above keeps
    // the label's contents clear of the frame.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}
