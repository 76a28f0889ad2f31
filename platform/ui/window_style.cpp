#include "platform/ui/window_style.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QPalette>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <vector>

QFont tool_font()
{
    // Where Verdana is missing (wine has none), the nearest sans-serif face Windows has.
    QFont font("Verdana");
    font.setFamilies({"Verdana", "Tahoma"});
    font.setStyleHint(QFont::SansSerif);
    font.setPointSize(8);
    return font;
}

void apply_tool_font(QWidget* window) { window->setFont(tool_font()); }

void fit_to_font(QLabel* label, const QFont& font)
{
    label->setFont(font);
    label->adjustSize();
}

void apply_background(QWidget* window, const QColor& colour)
{
    QPalette p = window->palette();
    p.setColor(QPalette::Window, colour);
    window->setPalette(p);
    window->setAutoFillBackground(true);
}

namespace {

const QScreen* screen_of(const QWidget* window)
{
    return window->screen() ? window->screen() : QGuiApplication::primaryScreen();
}

// The relative luminance of a colour, from 0 (black) to 1 (white).
double luminance(const QColor& colour)
{
    const auto channel = [](double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) + 0.0722 * channel(colour.blueF());
}

// The room a window's own area may take on its screen: the free area less the frame and title
// bar the window manager adds (guessed from the style before the window was first shown).
QSize room_for(const QWidget* window, const QScreen* screen)
{
    QSize frame = window->frameGeometry().size() - window->size();
    if (frame.width() <= 0 && frame.height() <= 0) {
        const int border = window->style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth);
        frame = QSize(2 * border, window->style()->pixelMetric(QStyle::PM_TitleBarHeight) + 2 * border);
    }
    return screen->availableGeometry().size() - frame;
}

constexpr const char* scroll_name = "screen_fit";

// The window's controls in the order Tab reaches them.
std::vector<QWidget*> focus_chain(QWidget* window)
{
    std::vector<QWidget*> chain;
    for (QWidget* w = window->nextInFocusChain(); w && w != window; w = w->nextInFocusChain())
        chain.push_back(w);
    return chain;
}

// Moves the window's controls, where they stand, into a scroll area that fills the window.
QScrollArea* wrap_in_scroll_area(QWidget* window, QSize content)
{
    // A control given a new parent goes to the end of the focus chain: the order the window
    // set is taken along, so that Tab goes the same way on every screen.
    const std::vector<QWidget*> chain = focus_chain(window);
    auto* client = new QWidget;
    client->setObjectName("screen_fit_client");
    client->setFixedSize(content);
    client->setPalette(window->palette());
    client->setAutoFillBackground(window->autoFillBackground());
    for (QWidget* child : window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child->isWindow())
            continue;
        const QRect geometry = child->geometry();
        const bool hidden = child->isHidden();
        child->setParent(client);
        child->setGeometry(geometry);
        child->setHidden(hidden);
    }
    auto* area = new QScrollArea(window);
    area->setObjectName(scroll_name);
    area->setFrameShape(QFrame::NoFrame);
    area->setFocusPolicy(Qt::NoFocus); // no Tab stop of its own: Tab scrolls it to the control it reaches
    area->setWidget(client);
    for (std::size_t i = 1; i < chain.size(); ++i)
        QWidget::setTabOrder(chain[i - 1], chain[i]);
    area->show();
    return area;
}

} // namespace

void fit_to_screen(QWidget* window, Fit how)
{
    const QScreen* screen = screen_of(window);
    if (!screen)
        return;
    const QSize room = room_for(window, screen);
    auto* area = window->findChild<QScrollArea*>(scroll_name, Qt::FindDirectChildrenOnly);
    const QSize wanted = area ? area->widget()->size() : window->size();
    if (!area && wanted.width() <= room.width() && wanted.height() <= room.height())
        return;
    QSize fitted = wanted.boundedTo(room);
    if (how == Fit::shrink) {
        window->setFixedSize(fitted);
        return;
    }
    if (window->layout()) {
        window->resize(fitted);
        return;
    }
    if (!area)
        area = wrap_in_scroll_area(window, wanted);
    // Room for the scroll bar that one direction needs, where the other has it to spare.
    const int bar = window->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    if (fitted.height() < wanted.height())
        fitted.setWidth(std::min(wanted.width() + bar, room.width()));
    if (fitted.width() < wanted.width())
        fitted.setHeight(std::min(wanted.height() + bar, room.height()));
    window->setFixedSize(fitted);
    area->setGeometry(window->rect());
}

void centre_on_screen(QWidget* window)
{
    const QScreen* screen = screen_of(window);
    if (!screen)
        return;
    QRect frame = window->frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window->move(frame.topLeft());
    keep_on_screen(window);
}

void keep_on_screen(QWidget* window)
{
    const QScreen* screen = screen_of(window);
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    QRect frame = window->frameGeometry();
    if (frame.right() > area.right())
        frame.moveRight(area.right());
    if (frame.bottom() > area.bottom())
        frame.moveBottom(area.bottom());
    if (frame.left() < area.left())
        frame.moveLeft(area.left());
    if (frame.top() < area.top())
        frame.moveTop(area.top());
    if (frame.topLeft() != window->frameGeometry().topLeft())
        window->move(frame.topLeft());
}

double contrast_ratio(const QColor& a, const QColor& b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}
