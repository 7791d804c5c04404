// The service's configuration text at start-up, and the main window's version labels.
#include "app/tform1.h"
#include "base/errors.h"
#include "base/number_text.h"
#include "platform/desktop.h"
#include "platform/web_address.h"
#include "service/requests.h"
#include "service/web_page.h"

namespace {
// A test page's answer beyond this is not shown on its button.
constexpr qsizetype kLongestTestCaption = 40;
}  // namespace

// Each line is applied in turn; a missing line or a limit that is not a whole number ends
// the step there, and the fields after it keep their defaults.
void TForm1::get_webClick()
{
    state.QYXYYMMDD = GetWebPage(requestUrl(state.home_url, Request::time, {}));
    state.ListBox4 = text_lines(GetWebPage(requestUrl(state.home_url, Request::listbox4, {})));
    processMessages();
    const QStringList& lines = state.ListBox4;

    state.proname = line_at(lines, 0);
    processMessages();
    // The window keeps its own title: a header label's caption is no name for it.
    state.myurl = line_at(lines, 1);
    state.myurl2 = line_at(lines, 2);
    processMessages();
    applyLimit(lines, 3, state.minbet, state.cash3);
    applyLimit(lines, 4, state.maxbet, state.cash4);
    applyLimit(lines, 5, state.maxbet2, state.cash6);
    state.maxbet3 = to_int32(line_at(lines, 6));
    offerRecharge();
    processMessages();
    state.version_text = line_at(lines, 7);
    processMessages();
    state.myurl3 = line_at(lines, 8);
    processMessages();
    state.mail_txt = line_at(lines, 9);
    processMessages();
}

void TForm1::applyLimit(const QStringList& lines, qsizetype index, qint32& limit, QString& shown)
{
    limit = to_int32(line_at(lines, index));
    shown = format_limit(limit);
    processMessages();
}

void TForm1::new_downloadClick()
{
    // Only a web address goes to the browser; whether it opened is not examined.
    if (is_web_address(state.myurl3))
        desktop.openUrl(state.myurl3);
}

// The developer's check of the test page: its answer becomes the button's caption; a page that
// does not answer changes nothing.
void TForm1::Button28Click()
{
    const QString url = developerTestUrl();
    if (!is_web_address(url))
        return;
    const QString answer = GetWebPage(url).trimmed();
    if (!answer.isEmpty())
        state.Button28Caption = answer.left(kLongestTestCaption);
}

void TForm1::version_textClick() {}
void TForm1::version_text2Click() {}
void TForm1::Label15Click() {}
