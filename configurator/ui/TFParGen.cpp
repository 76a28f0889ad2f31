/*
 * Edits the communication parameters held in the ParGen file. Each control is built by place from
 * its row in Comm_Param_Table and stored in fields_ at that row's index. form_values and
 * set_form_values walk fields_ together with the same table, moving values between the controls
 * and a CommParams. Each showing reads the file and fills the controls. OK checks the values, asks
 * first if the file changed on disk since it was shown, writes the file and accepts. Is_Change is
 * set by the controls' change signals and cleared after every fill.
 */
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

#include <stdexcept>
#include <system_error>

namespace {

// Both group boxes span this width less the margins: 312 − 2·8 = 296 px.
constexpr int Client_Width = 312;
constexpr int Margin = 8;
constexpr int Button_Gap = 17; // from the " Serial " box to the buttons
constexpr int Bottom_Height = 62; // from the " Serial " box to the bottom of the window
constexpr int Edit_Width = 56;
constexpr int List_Width = 100;

// Items are added in table order, so a combo index equals the item's position in row.items;
// form_values stores that index.
QComboBox* fixed_list(const char* name, std::span<const std::string_view> items, QWidget* parent)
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
    // Measured on the longest caption without its '&', plus 6 px.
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
    // Controls are created in row order, and Qt's default Tab order follows creation order.
    QWidget* id = place("CANopen_ID", GB_CANopen);
    QWidget* can_baud = place("CANopen_Baud", GB_CANopen);
    QWidget* set_ope = place("CANopen_Set_Ope", GB_CANopen, "&Set Operational State at Start-Up");
    QWidget* set_ope_net = place("CANopen_Set_Ope_Net", GB_CANopen, "&Network State at Start-Up");
    QWidget* delay = place("CANopen_Delay", GB_CANopen);
    QWidget* sdo_timeout = place("CANopen_SDO_TO", GB_CANopen);

    // The delay field carries its unit beside it; the stretch keeps both at the left.
    auto* delay_row = new QHBoxLayout;
    delay_row->setSpacing(4);
    delay_row->addWidget(delay);
    delay_row->addWidget(new QLabel("0-255 sec.", GB_CANopen));
    delay_row->addStretch();

    auto* canopen = new QFormLayout(GB_CANopen);
    canopen->setContentsMargins(8, 8, 8, 8);
    canopen->setLabelAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    canopen->addRow(row_label("&ID Device", id), id);
    canopen->addRow(row_label("&Baudrate", can_baud), can_baud);
    // Check boxes carry their own caption and take a whole row, with no row label.
    canopen->addRow(set_ope);
    canopen->addRow(set_ope_net);
    canopen->addRow(row_label("&Delay", delay), delay_row);
    canopen->addRow(row_label("SDO &Timeout (1/10 ms)", sdo_timeout), sdo_timeout);

    GB_Serial = new QGroupBox(" Serial ", this);
    GB_Serial->setObjectName("GB_Serial");
    QWidget* serial_kind = place("Serial_Serial", GB_Serial);
    QWidget* serial_baud = place("Serial_Baud", GB_Serial);
    QWidget* parity = place("Serial_Par", GB_Serial);
    auto* serial = new QFormLayout(GB_Serial);
    serial->setContentsMargins(8, 8, 8, 8);
    serial->setLabelAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    serial->addRow(row_label("Se&rial", serial_kind), serial_kind);
    serial->addRow(row_label("B&audrate", serial_baud), serial_baud);
    serial->addRow(row_label("&Parity", parity), parity);
    // A parameter without a place would be neither shown nor saved.
    for (std::size_t i = 0; i < fields_.size(); ++i)
        if (!fields_[i])
            throw std::logic_error("Set Communication has no control for " + std::string(Comm_Param_Table[i].element));

    const int box_width = Client_Width - 2 * Margin;
    // Heights come from the layouts' size hints. The Serial box starts Margin below the CANopen
    // box, since bottom() + 1 is y + height.
    GB_CANopen->setGeometry(Margin, Margin, box_width, GB_CANopen->sizeHint().height());
    GB_Serial->setGeometry(Margin, GB_CANopen->geometry().bottom() + 1 + Margin, box_width,
                           GB_Serial->sizeHint().height());
    const int serial_bottom = GB_Serial->y() + GB_Serial->height();

    Btn_OK = new QPushButton("&OK", this);
    Btn_OK->setObjectName("Btn_OK");
    // Enter presses OK; Escape is handled by keyPressEvent.
    Btn_OK->setDefault(true);
    Btn_Cancel = new QPushButton("&Cancel", this);
    Btn_Cancel->setObjectName("Btn_Cancel");
    const QSize button(75, 25);
    // Centre x is 156, so OK starts at 156 − 75 − 4 = 77 and Cancel at 160, leaving 8 px between
    // them.
    Btn_OK->setGeometry(Client_Width / 2 - button.width() - 4, serial_bottom + Button_Gap, button.width(),
                        button.height());
    Btn_Cancel->setGeometry(Client_Width / 2 + 4, serial_bottom + Button_Gap, button.width(), button.height());
    // The window height follows the boxes' sizes: the Serial box's bottom + 62.
    setFixedSize(Client_Width, serial_bottom + Bottom_Height);

    // The change signals were connected in place, so filling the controls fires On_Change and
    // On_Click; the flag is reset afterwards.
    set_form_values(CommParams{}); // every showing fills the controls again
    Is_Change = false;

    connect(Btn_OK, &QPushButton::clicked, this, &TFParGen::Btn_OKClick);
    connect(Btn_Cancel, &QPushButton::clicked, this, &TFParGen::Btn_CancelClick);
}

void TFParGen::showEvent(QShowEvent* event)
{
    // A window system's own show (restoring a minimised window) is no new showing.
    if (!event->spontaneous()) {
        // Placed before the base showEvent runs, so the window is already sized and centred.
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
    // Every other key, and Escape with a modifier, keeps QDialog's handling.
    QDialog::keyPressEvent(event);
}

void TFParGen::FormShow()
{
    // Records the file as it is at this showing; at OK, changed() on this record decides whether
    // to ask before overwriting.
    shown_file_.emplace(ws_.ParGen_File);
    CommParams params;
    try {
        const ParGenContents contents = read_par_gen_file_checked(ws_.ParGen_File);
        params = contents.params;
        // Part of the file could not be read; the message says OK will replace it with what the
        // dialog shows.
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

// Text edits and list choices set the flag here; check-box toggles set it through On_Click.
void TFParGen::On_Change() { Is_Change = true; }

void TFParGen::On_Click() { Is_Change = true; }

bool TFParGen::Controllo_Dati()
{
    // The '::' calls the free function that checks a CommParams; calling this member instead would
    // recurse. A returned message means the values are invalid.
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
    // std::system_error is caught before std::exception because it derives from it. Either failure
    // leaves the dialog open with the values kept.
    try {
        write_par_gen_file(ws_.ParGen_File, form_values());
    } catch (const std::system_error& e) {
        // The error code is turned into a message about the project file.
        messages_.error(project_file_failure(ws_, ws_.ParGen_File, e.code()));
        return;
    } catch (const std::exception& e) {
        messages_.error(e.what());
        return;
    }
    accept();
}

// Both the Cancel button and Escape end here.
void TFParGen::Btn_CancelClick() { reject(); }

// box_caption is used only for the Box kind. Looking up by element name fills the slot at the
// row's own index, whatever the call order, so FormCreate can check that no slot is left empty.
QWidget* TFParGen::place(std::string_view element, QWidget* parent, const char* box_caption)
{
    const std::size_t i = comm_param_index(element);
    const CommParamRow& row = Comm_Param_Table[i];
    const std::string name(row.control);
    QWidget* field = nullptr;
    switch (row.kind) {
    case CommParamKind::Number: {
        QLineEdit* e = edit(name.c_str(), parent);
        connect(e, &QLineEdit::textChanged, this, &TFParGen::On_Change);
        field = e;
        break;
    }
    case CommParamKind::List: {
        QComboBox* list = fixed_list(name.c_str(), row.items, parent);
        connect(list, &QComboBox::currentIndexChanged, this, &TFParGen::On_Change);
        field = list;
        break;
    }
    case CommParamKind::Box: {
        auto* box = new QCheckBox(box_caption, parent);
        box->setObjectName(name.c_str());
        connect(box, &QCheckBox::toggled, this, &TFParGen::On_Click);
        field = box;
        break;
    }
    }
    fields_[i] = field;
    return field;
}

CommParams TFParGen::form_values() const
{
    CommParams p;
    for (std::size_t i = 0; i < fields_.size(); ++i) {
        const CommParamRow& row = Comm_Param_Table[i];
        switch (row.kind) {
        // The pointer-to-member in the row picks the CommParams field. The text is stored
        // unchecked; Controllo_Dati checks it at OK.
        case CommParamKind::Number: p.*row.edit = static_cast<QLineEdit*>(fields_[i])->text().toStdString(); break;
        // QComboBox reports −1 when nothing is selected; that value is stored as it is.
        case CommParamKind::List: p.*row.index = static_cast<QComboBox*>(fields_[i])->currentIndex(); break;
        case CommParamKind::Box: p.*row.box = static_cast<QCheckBox*>(fields_[i])->isChecked(); break;
        }
    }
    return p;
}

// These casts rely on place having created the kind of control the row names.
void TFParGen::set_form_values(const CommParams& p)
{
    for (std::size_t i = 0; i < fields_.size(); ++i) {
        const CommParamRow& row = Comm_Param_Table[i];
        switch (row.kind) {
        case CommParamKind::Number: static_cast<QLineEdit*>(fields_[i])->setText(text(p.*row.edit)); break;
        case CommParamKind::List: static_cast<QComboBox*>(fields_[i])->setCurrentIndex(p.*row.index); break;
        case CommParamKind::Box: static_cast<QCheckBox*>(fields_[i])->setChecked(p.*row.box); break;
        }
    }
}
