#include "maker_page.h"

#include "workspace.h"

#include <QDesktopServices>
#include <QUrl>

namespace {

std::function<void(const QUrl&)>& opener()
{
    static std::function<void(const QUrl&)> f = [](const QUrl& url) { QDesktopServices::openUrl(url); };
    return f;
}

} // namespace

void open_maker_page() { opener()(QUrl(QString::fromLatin1(maker_page_url))); }

void set_url_opener_for_tests(std::function<void(const QUrl&)> f) { opener() = std::move(f); }
