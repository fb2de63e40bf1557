// SPDX-License-Identifier: GPL-3.0-or-later
#include "HudMenuView.h"

#include "MenuPage.h"

#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>

namespace
{

// The HUD's left margin and the scene's size, in the view's pixels at 96 dots per inch.
constexpr int MenuLeft = 20;
constexpr int SceneWidth = 420;
constexpr int SceneHeight = 300;

struct Segment {
    QByteArray bytes;
    QColor colour;
    bool rightAligned;
};

// The page split into lines of coloured segments, the way the game reads the codes.
QList<QList<Segment>> readCodes(const QByteArray &page)
{
    const QByteArray shown = page.left(MenuDisplayBytes);
    QList<QList<Segment>> lines(1);
    QColor colour = HudMenuView::white();
    bool rightAligned = false;
    QByteArray run;
    const auto flush = [&] {
        if (!run.isEmpty())
            lines.last().append(Segment{std::exchange(run, QByteArray()), colour, rightAligned});
    };
    for (qsizetype at = 0; at < shown.size(); ++at) {
        const char c = shown[at];
        if (c == '\n') {
            flush();
            lines.append(QList<Segment>());
            rightAligned = false;
        } else if (c == '\\') {
            flush();
            if (at + 1 == shown.size())
                break; // a backslash at the very end ends the drawing
            switch (shown[++at]) {
            case 'w':
                colour = HudMenuView::white();
                break;
            case 'd':
                colour = HudMenuView::grey();
                break;
            case 'y':
                colour = HudMenuView::yellow();
                break;
            case 'r':
                colour = HudMenuView::red();
                break;
            case 'R':
                rightAligned = true;
                break;
            default:
                break; // any other code vanishes with its letter
            }
        } else {
            run.append(c);
        }
    }
    flush();
    return lines;
}

} // namespace

HudMenuView::HudMenuView(QWidget *parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(QStringLiteral("Меню в игре"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFont(hudFont());
    setMinimumSize(sizeHint());
}

QFont HudMenuView::hudFont() const
{
    QFont font = QWidget::font();
    font.setBold(true);
    font.setPixelSize(qRound(13 * logicalDpiY() / 96.0));
    return font;
}

QSize HudMenuView::sizeHint() const
{
    const qreal scale = logicalDpiY() / 96.0;
    return QSize(qRound(SceneWidth * scale), qRound(SceneHeight * scale));
}

void HudMenuView::setPage(const QByteArray &page)
{
    if (page == text)
        return;
    text = page;
    // A screen reader gets the lines as the game shows them, without the codes.
    QStringList lines;
    for (const QList<Segment> &line : readCodes(text)) {
        QByteArray bytes;
        for (const Segment &segment : line)
            bytes += segment.bytes;
        lines << QString::fromUtf8(bytes);
    }
    setAccessibleDescription(lines.join(u'\n').trimmed());
    update();
}

QList<HudMenuView::Run> HudMenuView::runs() const
{
    const QList<QList<Segment>> lines = readCodes(text);
    const QFontMetrics metrics(font());
    const int lineHeight = metrics.height();
    // The game centres the menu on its height.
    int y = std::max(0, (height() - int(lines.size()) * lineHeight) / 2);
    const int left = qRound(MenuLeft * logicalDpiY() / 96.0);
    const int anchor = width() / 2;

    QList<Run> laidOut;
    for (const QList<Segment> &line : lines) {
        int x = left;
        int rightX = anchor;
        for (const Segment &segment : line) {
            const QString characters = QString::fromUtf8(segment.bytes);
            const int advance = metrics.horizontalAdvance(characters);
            // After \R each run is set right to left from the anchor, so later runs come first.
            int at = x;
            if (segment.rightAligned) {
                rightX -= advance;
                at = rightX;
            } else {
                x += advance;
            }
            laidOut.append(Run{characters, segment.colour, QRect(at, y, advance, lineHeight)});
        }
        y += lineHeight;
    }
    return laidOut;
}

void HudMenuView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // A dusk-dark scene, as behind a menu in the game.
    QLinearGradient scene(0, 0, 0, height());
    scene.setColorAt(0, QColor(38, 44, 48));
    scene.setColorAt(0.6, QColor(58, 54, 40));
    scene.setColorAt(1, QColor(30, 28, 22));
    painter.fillRect(rect(), scene);
    if (hasFocus()) {
        painter.setPen(QPen(QColor(255, 255, 255, 60), 1, Qt::DotLine));
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
    painter.setFont(font());
    const int ascent = QFontMetrics(font()).ascent();
    for (const Run &run : runs()) {
        // The game's text has a dark edge that keeps it readable on any scene.
        painter.setPen(QColor(0, 0, 0, 160));
        painter.drawText(run.place.topLeft() + QPoint(1, ascent + 1), run.text);
        painter.setPen(run.colour);
        painter.drawText(run.place.topLeft() + QPoint(0, ascent), run.text);
    }
}

void HudMenuView::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    if (key >= Qt::Key_0 && key <= Qt::Key_9) {
        emit keyPressed(key - Qt::Key_0);
        return;
    }
    QWidget::keyPressEvent(event);
}

void HudMenuView::mousePressEvent(QMouseEvent *event)
{
    setFocus(Qt::MouseFocusReason);
    if (text.isEmpty()) {
        emit clicked();
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    // A numbered line starts with its number: "1." in red, or "2. Name" in grey.
    const QList<Run> laidOut = runs();
    for (qsizetype i = 0; i < laidOut.size(); ++i) {
        const Run &run = laidOut[i];
        const bool lineStart = i == 0 || laidOut[i - 1].place.top() != run.place.top();
        if (!lineStart || run.text.size() < 2 || !run.text[0].isDigit() || run.text[1] != u'.')
            continue;
        const int top = run.place.top(), bottom = run.place.bottom();
        if (event->position().y() >= top && event->position().y() <= bottom) {
            emit keyPressed(run.text[0].digitValue());
            return;
        }
    }
}
