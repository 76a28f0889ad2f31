#include "configurator/ui/maker_page.h"

#include "configurator/workspace/workspace.h"
#include "platform/messages.h"

#include <QDesktopServices>
#include <QUrl>

namespace {

std::function<bool(const QUrl&)>& opener()
{
    static std::function<bool(const QUrl&)> f = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    return f;
}

} // namespace

void open_maker_page(Messages& messages)
{
    if (!opener()(QUrl(QString::fromLatin1(maker_page_url))))
        messages.plain(std::string("No web browser could be opened. The maker's page is at ") + maker_page_url);
}

void set_url_opener_for_tests(std::function<bool(const QUrl&)> f) { opener() = std::move(f); }
