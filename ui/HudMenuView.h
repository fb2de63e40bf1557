// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A menu page drawn as the game's HUD draws it: left-aligned runs of text on the game's dark
// scene, in the colour the last code chose (\w white, \d grey, \y yellow, \r red; a colour lasts
// across lines), \R right-aligning the rest of its line, any other backslash code swallowed with
// its letter. Only the first 511 bytes are drawn, as the game keeps no more. Keys 0 to 9 and a
// click on a numbered line are passed on; what they do is the owner's business.

#include <QByteArray>
#include <QList>
#include <QWidget>

class HudMenuView : public QWidget
{
    Q_OBJECT

public:
    explicit HudMenuView(QWidget *parent = nullptr);

    // The page's bytes as the server sends them; an empty text shows the bare scene, as a closed
    // menu does.
    void setPage(const QByteArray &text);
    const QByteArray &page() const { return text; }

    QSize sizeHint() const override;

    // The game's colours.
    static QColor white() { return {255, 255, 255}; }
    static QColor grey() { return {100, 100, 100}; }
    static QColor yellow() { return {255, 210, 64}; }
    static QColor red() { return {210, 24, 0}; }

    // One run of text as it is drawn: its characters, colour and place.
    struct Run {
        QString text;
        QColor colour;
        QRect place;
    };
    // The runs of the shown page, laid out for the view's current size.
    QList<Run> runs() const;

signals:
    // A digit key, or a click on a line whose first run starts with "N." (key 0 for "0.").
    void keyPressed(int key);
    // A click on the bare scene, where a closed menu was.
    void clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    QFont hudFont() const;

    QByteArray text;
};
