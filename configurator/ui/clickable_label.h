#pragma once

#include <QLabel>

// A label that reports a click with the left button, for the links to the maker's page.
// Given the keyboard focus, it shows a focus frame and takes Enter or Space as a click.
class ClickableLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};
