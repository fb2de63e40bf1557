// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFrame>

// A raised panel that reports a left click on its bare background, not on one of its controls.
class TPanel : public QFrame
{
    Q_OBJECT

public:
    explicit TPanel(QWidget *parent = nullptr);

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    bool onBackground(QMouseEvent *event) const;
    bool pressed = false;
};
