#include "configurator/ui/TFParGen.h"

#include "configurator/workspace/workspace.h"
#include "configurator/workspace/write_failure.h"
#include "platform/messages.h"
#include "platform/ui/list_wheel.h"
#include "platform/ui/window_style.h"
#include "platform/xml_document.h"
#include "project/par_gen_file.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>

#include <system_error>

namespace {

constexpr int Client_Width = 312;
constexpr int Margin = 8;
constexpr int Button_Gap = 17; // from the " Serial " box to the buttons
constexpr int Bottom_Height = 62; // from the " Serial " box to the bottom of the window
constexpr int Edit_Width = 56;
constexpr int List_Width = 100;

template<std::size_t N>
QComboBox* fixed_list(const char* name, const std::array<std::string_view, N>& items, QWidget* parent)
{
    auto* list = new QComboBox(parent);
    list->setObjectName(name);
    for (std::string_view item : items)
        list->addItem(QString::fromUtf8(item.data(), static_cast<qsizetype>(item.size())));
    list->setFixedWidth(List_Width);
    keep_list_under_passing_wheel(list);
    return list;
}

QLineEdit* edit(const char* name, QWidget* parent)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setFixedWidth(Edit_Width);
    return e;
}

QString text(const std::string& s) { return QString::fromStdString(s); }

// Labels of one width in both boxes, so that every field starts in the same column; the
// underlined letter with Alt goes to the field.
QLabel* row_label(const char* caption, QWidget* field)
{
    auto* label = new QLabel(caption, field->parentWidget());
    label->setFixedWidth(label->fontMetrics().horizontalAdvance("SDO Timeout (1/10 ms)") + 6);
    label->setBuddy(field);
    return label;
}

} // namespace

TFParGen::TFParGen(const Workspace& ws, Messages& messages, QWidget* parent)
    : EditorDialog(messages, parent,
                   Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                       | Qt::MSWindowsFixedSizeDialogHint),
      ws_(ws)
{
    FormCreate();
}

void TFParGen::FormCreate()
{
    setObjectName("FParGen");
    setWindowTitle("Set Communication");
    apply_tool_font(this);
    apply_background(this, main_background);

    GB_CANopen = new QGroupBox(" CANopen ", this);
    GB_CANopen->setObjectName("GB_CANopen");
    E_CANopen_ID = edit("E_CANopen_ID", GB_CANopen);
    CB_CANopen_Baud = fixed_list("CB_CANopen_Baud", CANopen_Baud_Items, GB_CANopen);
    CB_CANopen_SetOpe = new QCheckBox("&Set Operational State at Start-Up", GB_CANopen);
    CB_CANopen_SetOpe->setObjectName("CB_CANopen_SetOpe");
    CB_CANopen_SetOpeNet = new QCheckBox("&Network State at Start-Up", GB_CANopen);
    CB_CANopen_SetOpeNet->setObjectName("CB_CANopen_SetOpeNet");
    E_CANopen_Delay = edit("E_CANopen_Delay", GB_CANopen);
    E_CANopen_SDO_TO = edit("E_CANopen_SDO_TO", GB_CANopen);

    auto* delay_row = new QHBoxLayout;
    delay_row->setSpacing(4);
    delay_row->addWidget(E_CANopen_Delay);
    delay_row->addWidget(new QLabel("0-255 sec.", GB_CANopen));
    delay_row->addStretch();

    auto* canopen = new QFormLayout(GB_CANopen);
    canopen->setContentsMargins(8, 8, 8, 8);
    canopen->setLabelAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    canopen->addRow(row_label("&ID Device", E_CANopen_ID), E_CANopen_ID);
    canopen->addRow(row_label("&Baudrate", CB_CANopen_Baud), CB_CANopen_Baud);
    canopen->addRow(CB_CANopen_SetOpe);
    canopen->addRow(CB_CANopen_SetOpeNet);
    canopen->addRow(row_label("&Delay", E_CANopen_Delay), delay_row);
    canopen->addRow(row_label("SDO &Timeout (1/10 ms)", E_CANopen_SDO_TO), E_CANopen_SDO_TO);

    GB_Serial = new QGroupBox(" Serial ", this);
    GB_Serial->setObjectName("GB_Serial");
    CB_Serial_Serial = fixed_list("CB_Serial_Serial", Serial_Serial_Items, GB_Serial);
    CB_Serial_Baud = fixed_list("CB_Serial_Baud", Serial_Baud_Items, GB_Serial);
    CB_Serial_Par = fixed_list("CB_Serial_Par", Serial_Par_Items, GB_Serial);
    auto* serial = new QFormLayout(GB_Serial);
    serial->setContentsMargins(8, 8, 8, 8);
    serial->setLabelAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    serial->addRow(row_label("Se&rial", CB_Serial_Serial), CB_Serial_Serial);
    serial->addRow(row_label("B&audrate", CB_Serial_Baud), CB_Serial_Baud);
    serial->addRow(row_label("&Parity", CB_Serial_Par), CB_Serial_Par);

    const int box_width = Client_Width - 2 * Margin;
    GB_CANopen->setGeometry(Margin, Margin, box_width, GB_CANopen->sizeHint().height());
    GB_Serial->setGeometry(Margin, GB_CANopen->geometry().bottom() + 1 + Margin, box_width,
                           GB_Serial->sizeHint().height());
    const int serial_bottom = GB_Serial->y() + GB_Serial->height();

    Btn_OK = new QPushButton("&OK", this);
    Btn_OK->setObjectName("Btn_OK");
    Btn_OK->setDefault(true);
    Btn_Cancel = new QPushButton("&Cancel", this);
    Btn_Cancel->setObjectName("Btn_Cancel");
    const QSize button(75, 25);
    Btn_OK->setGeometry(Client_Width / 2 - button.width() - 4, serial_bottom + Button_Gap, button.width(),
                        button.height());
    Btn_Cancel->setGeometry(Client_Width / 2 + 4, serial_bottom + Button_Gap, button.width(), button.height());
    setFixedSize(Client_Width, serial_bottom + Bottom_Height);

    set_form_values(CommParams{}); // every showing fills the controls again
    Is_Change = false;

    for (QLineEdit* e : {E_CANopen_ID, E_CANopen_Delay, E_CANopen_SDO_TO})
        connect(e, &QLineEdit::textChanged, this, &TFParGen::On_Change);
    for (QComboBox* list : {CB_CANopen_Baud, CB_Serial_Serial, CB_Serial_Baud, CB_Serial_Par})
        connect(list, &QComboBox::currentIndexChanged, this, &TFParGen::On_Change);
    for (QCheckBox* box : {CB_CANopen_SetOpe, CB_CANopen_SetOpeNet})
        connect(box, &QCheckBox::toggled, this, &TFParGen::On_Click);
    connect(Btn_OK, &QPushButton::clicked, this, &TFParGen::Btn_OKClick);
    connect(Btn_Cancel, &QPushButton::clicked, this, &TFParGen::Btn_CancelClick);
}

void TFParGen::showEvent(QShowEvent* event)
{
    // A window system's own show (restoring a minimised window) is no new showing.
    if (!event->spontaneous()) {
        fit_to_screen(this);
        centre_on_screen(this);
        FormShow();
    }
    QDialog::showEvent(event);
}

void TFParGen::keyPressEvent(QKeyEvent* event)
{
    // Escape is the keyboard's Cancel, so it asks before dropping changes.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        Btn_CancelClick();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TFParGen::FormShow()
{
    shown_file_.emplace(ws_.ParGen_File);
    CommParams params;
    try {
        const ParGenContents contents = read_par_gen_file_checked(ws_.ParGen_File);
        params = contents.params;
        if (contents.unread)
            messages_.error(*contents.unread + ". OK saves what the dialog shows in its place.");
    } catch (const XmlError& e) {
        // The dialog opens all the same, with the defaults as for a missing file: what the
        // controls held before was never chosen for this file, and OK would save it.
        messages_.error(e.what());
        params = CommParams{};
    }
    set_form_values(params);
    Is_Change = false; // the change events of filling are not the user's
}

void TFParGen::On_Change() { Is_Change = true; }

void TFParGen::On_Click() { Is_Change = true; }

bool TFParGen::Controllo_Dati()
{
    if (const auto message = ::Controllo_Dati(form_values())) {
        messages_.error(*message);
        return false;
    }
    return true;
}

void TFParGen::Btn_OKClick()
{
    if (!Controllo_Dati())
        return;
    // Another tool or a script may have saved the file since it was shown here.
    if (shown_file_ && shown_file_->changed() && !messages_.confirm(changed_on_disk_question(ws_.ParGen_File)))
        return;
    try {
        write_par_gen_file(ws_.ParGen_File, form_values());
    } catch (const std::system_error& e) {
        messages_.error(project_file_failure(ws_, ws_.ParGen_File, e.code()));
        return;
    } catch (const std::exception& e) {
        messages_.error(e.what());
        return;
    }
    accept();
}

void TFParGen::Btn_CancelClick() { reject(); }

CommParams TFParGen::form_values() const
{
    CommParams p;
    p.CANopen_ID = E_CANopen_ID->text().toStdString();
    p.CANopen_Baud = CB_CANopen_Baud->currentIndex();
    p.CANopen_Set_Ope = CB_CANopen_SetOpe->isChecked();
    p.CANopen_Set_Ope_Net = CB_CANopen_SetOpeNet->isChecked();
    p.CANopen_Delay = E_CANopen_Delay->text().toStdString();
    p.CANopen_SDO_TO = E_CANopen_SDO_TO->text().toStdString();
    p.Serial_Serial = CB_Serial_Serial->currentIndex();
    p.Serial_Baud = CB_Serial_Baud->currentIndex();
    p.Serial_Par = CB_Serial_Par->currentIndex();
    return p;
}

void TFParGen::set_form_values(const CommParams& p)
{
    E_CANopen_ID->setText(text(p.CANopen_ID));
    CB_CANopen_Baud->setCurrentIndex(p.CANopen_Baud);
    CB_CANopen_SetOpe->setChecked(p.CANopen_Set_Ope);
    CB_CANopen_SetOpeNet->setChecked(p.CANopen_Set_Ope_Net);
    E_CANopen_Delay->setText(text(p.CANopen_Delay));
    E_CANopen_SDO_TO->setText(text(p.CANopen_SDO_TO));
    CB_Serial_Serial->setCurrentIndex(p.Serial_Serial);
    CB_Serial_Baud->setCurrentIndex(p.Serial_Baud);
    CB_Serial_Par->setCurrentIndex(p.Serial_Par);
}
