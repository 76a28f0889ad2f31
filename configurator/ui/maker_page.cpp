#include "configurator/ui/maker_page.h"

#include "configurator/workspace/workspace.h"
#include "platform/messages.h"

#include <QDesktopServices>
#include <QUrl>

#include <string>

namespace {

std::function<bool(const QUrl&)>& opener()
{
    static std::function<bool(const QUrl&)> f = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    return f;
}

} // namespace

void open_maker_page(Messages& messages)
{
    if (opener()(QUrl(QString::fromLatin1(maker_page_url))))
        return;
    // Built in place: GCC 12 takes string + char* on a temporary for an overflow (-Warray-bounds).
    // The address on a line of its own: within a sentence the box would break it after "http://".
    std::string text = "No web browser could be opened. The maker's page is at:\n";
    text += maker_page_url;
    messages.plain(text);
}

void set_url_opener_for_tests(std::function<bool(const QUrl&)> f) { opener() = std::move(f); }
