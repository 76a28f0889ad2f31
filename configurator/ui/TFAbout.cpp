/*
 * Shows a fixed-size "About..." dialog with a painted product mark, caption labels, a link label
 * and an OK button. The constructor lays out the captions and leaves the value labels empty.
 * FormShow runs only on a showing the program asks for; it fills the values, resizes their labels
 * and places the window on screen. Clicking the mark or the link calls Label4Click, which opens
 * the maker's page through messages_. OK accepts the dialog.
 */
#include "configurator/ui/TFAbout.h"

#include "configurator/ui/clickable_label.h"
#include "configurator/ui/maker_page.h"
#include "configurator/workspace/workspace.h"
#include "platform/ui/make_widget.h"
#include "platform/ui/window_style.h"

#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QShowEvent>

namespace {

// The product's mark: the converter's code on the maker's blue.
QPixmap product_logo()
{
    // Drawn at 81×81, the same size as Image2's geometry, so the label's scaled contents are not
    // stretched.
    QPixmap logo(81, 81);
    // The transparent fill lets the dialog background show outside the rounded corners.
    logo.fill(Qt::transparent);
    QPainter p(&logo);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(0, 70, 140));
    p.setPen(Qt::NoPen);
    // The square is inset 2 px on each side (2 + 77 + 2 = 81), so the antialiased edge is not
    // clipped.
    p.drawRoundedRect(QRectF(2, 2, 77, 77), 12, 12);
    p.setPen(Qt::white);
    QFont f("Verdana");
    f.setBold(true);
    f.setPixelSize(26);
    p.setFont(f);
    p.drawText(QRectF(2, 8, 77, 40), Qt::AlignCenter, "KX");
    f.setPixelSize(13);
    p.setFont(f);
    p.drawText(QRectF(2, 44, 77, 24), Qt::AlignCenter, "73914");
    return logo;
}

} // namespace

TFAbout::TFAbout(Messages& messages, QWidget* parent)
    : QDialog(parent,
              Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                  | Qt::MSWindowsFixedSizeDialogHint),
      messages_(messages)
{
    setObjectName("FAbout");
    setWindowTitle("About...");
    apply_tool_font(this);
    setFixedSize(406, 148);

    Image2 = new ClickableLabel(this);
    Image2->setObjectName("Image2");
    Image2->setGeometry(16, 16, 81, 81);
    Image2->setScaledContents(true);
    Image2->setPixmap(product_logo());
    Image2->setCursor(Qt::PointingHandCursor);

    Label1 = make_label(this, "Label1", "Software Brevolt ", {112, 14});
    // This is a copy of the label's font; it reaches Label1 only through fit_to_font.
    QFont bold = Label1->font();
    bold.setBold(true);
    bold.setPointSize(10);
    fit_to_font(Label1, bold);
    Label2 = make_label(this, "Label2", "", {112, 38});
    Label6 = make_label(this, "Label6", "Software Code : ", {112, 60});
    Label9 = make_label(this, "Label9", "", {230, 60});
    Label3 = make_label(this, "Label3", "Version :", {112, 78});
    Label10 = make_label(this, "Label10", "", {230, 78});
    Label8 = make_label(this, "Label8", "Document Code :", {112, 96});
    Label12 = make_label(this, "Label12", "", {230, 96});

    Label4 = new ClickableLabel(QString::fromLatin1(maker_web_address), this);
    Label4->setObjectName("Label4");
    QFont link = Label4->font();
    link.setUnderline(true);
    Label4->setFont(link);
    QPalette blue = Label4->palette();
    blue.setColor(QPalette::WindowText, Qt::blue);
    Label4->setPalette(blue);
    Label4->setCursor(Qt::PointingHandCursor);
    // The size must be known before the move, since the position is taken from width() and
    // height().
    Label4->adjustSize();
    // Keeps 16 px to the right edge and 12 px to the bottom; a label 150 px wide lands at x = 406
    // − 16 − 150 = 240.
    Label4->move(406 - 16 - Label4->width(), 148 - 12 - Label4->height());

    LbButton1 = make_button(this, "LbButton1", "OK", {16, 112, 81, 23});

    // The mark and the link lead to the same page.
    connect(Image2, &ClickableLabel::clicked, this, &TFAbout::Label4Click);
    connect(Label4, &ClickableLabel::clicked, this, &TFAbout::Label4Click);
    connect(LbButton1, &QPushButton::clicked, this, &QDialog::accept);
}

void TFAbout::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous()) // a restored window stays where the user left it
        FormShow();
}

void TFAbout::FormShow()
{
    Label2->setText("CANopen / RS232 / RS485 - Coverter");
    Label9->setText("UP73914");
    Label10->setText("1.001");
    Label12->setText("DC73914");
    // These labels were created with empty text, so without adjustSize they would stay sized for
    // "".
    for (QLabel* l : {Label2, Label9, Label10, Label12})
        l->adjustSize();
    setFixedSize(406, 148);
    fit_to_screen(this);
    centre_on_screen(this);
}

void TFAbout::Label4Click() { open_maker_page(messages_); }
