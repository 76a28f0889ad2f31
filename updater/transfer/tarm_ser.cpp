#include "updater/transfer/tarm_ser.h"

#include "platform/descriptor_io.h"
#include "platform/serial/serial_port.h"
#include "updater/link/boot_link.h"
#include "updater/link/serial_link_port.h"
#include "updater/transfer/memory_map.h"

#include <algorithm>
#include <cerrno>
#include <exception>
#include <functional>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

Tarm_SER::Tarm_SER() = default;

Tarm_SER::~Tarm_SER() { stop(); }

void Tarm_SER::start()
{
    if (!worker_.joinable() && !terminated_.load())
        worker_ = std::thread([this] { Execute(); });
}

void Tarm_SER::stop()
{
    terminated_.store(true);
    // Wakes an idle worker; a busy one sees terminated_ at its next turn. Sequentially
    // consistent together with the worker's own return to idle, so neither can miss the other.
    stato.store(stopped);
    stato.notify_all();
    if (worker_.joinable())
        worker_.join();
    close_file();
    stato.store(stopped);
}

void Tarm_SER::Execute()
{
    init_SER();
    nciclo.store(0);
    while (!terminated_.load()) {
        switch (stato.load(std::memory_order_acquire)) {
        case reading: turn_read(); break;
        case writing: turn_write(); break;
        case resetting:
            close_file(); // only if a caller reset a running transfer
            stato.store(idle);
            break;
        case reading_marker: turn_marker(); break;
        case idle:
            // Nothing to do: sleep until an operation is recorded (or stop()).
            stato.wait(idle, std::memory_order_acquire);
            break;
        default: break;
        }
        std::this_thread::yield();
    }
}

void Tarm_SER::set_line(SerialPort& port, const std::string& device)
{
    port.set_bit_rate(bit_rate);
    port.set_data_bits(8);
    port.set_device_name(device);
    port.set_flow_control(SerialPort::FlowControl::None);
    port.set_parity(SerialPort::Parity::None);
    port.set_stop_bits(1);
}

void Tarm_SER::init_SER()
{
    Comm1 = std::make_unique<SerialPort>();
    line_ = std::make_unique<SerialLinkPort>(*Comm1);
    link_ = std::make_unique<BootLink>(*line_);
    try {
        set_line(*Comm1, Com_Port);
        Comm1->open();
        res_connessione_.store(1);
        Comm1->set_dtr(true);
    } catch (const std::exception& e) {
        // The worker goes on: every command on a port that is not open fails.
        const auto* system = dynamic_cast<const std::system_error*>(&e);
        open_error_.store(system ? system->code().value() : EIO);
        res_connessione_.store(0);
    }
    if (answer_timeout.count() > 0)
        link_->set_ack_silence(answer_timeout);
    port_tried_.store(true);
}

void Tarm_SER::turn_read()
{
    const std::uint32_t index = indice_memoria.load();
    if (index >= indice_memoria_end.load()) {
        finish_transfer();
        return;
    }
    link_->send_command(static_cast<std::uint8_t>(tipo_memoria.load()), index, command_read_block, block_size);
    if (!link_->read_answer()) {
        fErrorLastCommand.store(1);
        link_failed();
        BootLink::sleep_pause(BootLink::look_pause);
        block_failed();
        return;
    }
    if (!write_all(FileHandle, link_->buf_rd.data(), link_->buf_count)) {
        // The file cannot take the block: the transfer ends here, short of its range.
        fErrorLastCommand.store(1);
        record_failure(Failure::file, errno);
        finish_transfer();
        return;
    }
    block_tries_ = 0;
    nciclo.fetch_add(1);
    indice_memoria.store(index + block_size);
}

void Tarm_SER::turn_write()
{
    const std::uint32_t index = indice_memoria.load();
    if (index >= indice_memoria_end.load()) {
        finish_transfer();
        return;
    }
    // A block that went unacknowledged is sent again as it was, without reading the file.
    if (Prev_Write_Error.load() != 1) {
        std::fill_n(link_->buf_rd.begin(), block_size, std::uint8_t{0});
        if (read_up_to(FileHandle, link_->buf_rd.data(), block_size) < 0) {
            fErrorLastCommand.store(1);
            record_failure(Failure::file, errno);
            finish_transfer();
            return;
        }
    }
    Prev_Write_Error.store(0);
    link_->send_data(static_cast<std::uint8_t>(tipo_memoria.load()), index, command_write_block, block_size);
    if (!link_->wait_ok()) {
        fErrorLastCommand.store(1);
        link_failed();
        Prev_Write_Error.store(1);
        block_failed();
        return;
    }
    block_tries_ = 0;
    nciclo.fetch_add(1);
    indice_memoria.store(index + block_size);
}

void Tarm_SER::turn_marker()
{
    Protection.store(-1);
    link_->send_command(static_cast<std::uint8_t>(tipo_memoria.load()), indice_memoria.load(), command_read_block,
                        block_size);
    if (!link_->read_answer()) {
        fErrorLastCommand.store(1);
        link_failed();
    }
    // Most significant byte first; 0 when nothing came, since the reader clears the buffer.
    Protection.store(static_cast<std::int32_t>(marker_word(link_->buf_rd.data())));
    stato.store(idle);
}

void Tarm_SER::record_failure(Failure why, int error)
{
    failure_.store(static_cast<int>(why));
    failure_error_.store(error);
}

Tarm_SER::Failure Tarm_SER::failure_of(const BootLink& link)
{
    switch (link.last_failure()) {
    case BootLink::Failure::none:
    case BootLink::Failure::silence: return Failure::silence;
    case BootLink::Failure::garbled: return Failure::garbled;
    case BootLink::Failure::refused: return Failure::refused;
    case BootLink::Failure::port: return Failure::port;
    }
    return Failure::silence;
}

void Tarm_SER::link_failed()
{
    const Failure why = failure_of(*link_);
    record_failure(why, why == Failure::port ? link_->last_error() : 0);
}

void Tarm_SER::block_failed()
{
    if (++block_tries_ >= max_block_tries)
        finish_transfer();
}

void Tarm_SER::finish_transfer()
{
    close_file();
    block_tries_ = 0;
    stato.store(idle);
}

void Tarm_SER::close_file()
{
    if (FileHandle >= 0) {
        ::close(FileHandle);
        FileHandle = -1;
    }
}

void Tarm_SER::begin(std::int32_t state)
{
    nciclo.store(0);
    record_failure(Failure::none, 0);
    stato.store(state, std::memory_order_release);
    stato.notify_all();
}

bool Tarm_SER::set_range(std::uint8_t section, std::uint32_t length)
{
    if (section >= std::size(program_sections))
        return false;
    const MemorySection& s = program_sections[section];
    const std::uint64_t end = std::uint64_t{s.first} + length;
    if (end > address_limit)
        return false;
    tipo_memoria.store(0);
    indice_memoria_start.store(s.first);
    indice_memoria_end.store(static_cast<std::uint32_t>(end));
    indice_memoria.store(s.first);
    return true;
}

int Tarm_SER::start_read(std::uint8_t section, std::int32_t Dim, const std::function<int()>& open_file)
{
    if (stato.load(std::memory_order_acquire) != idle)
        return -1;
    fErrorLastCommand.store(0);
    if (section >= std::size(program_sections))
        return -2;
    const MemorySection& s = program_sections[section];
    // Dim 0 reads the whole section; a negative length is taken the same way. Nothing past
    // the section is read.
    const std::uint32_t length = Dim > 0 ? static_cast<std::uint32_t>(Dim) : section_size(s);
    if (length > section_size(s) || !set_range(section, length))
        return -2;
    const int fd = open_file();
    if (fd < 0)
        return -2;
    FileHandle = fd;
    begin(reading);
    return 1;
}

int Tarm_SER::read_mem_prg(std::uint8_t section, std::int32_t Dim)
{
    return start_read(section, Dim,
                      [this] { return ::open(filename.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644); });
}

int Tarm_SER::read_mem_prg(std::uint8_t section, std::int32_t Dim, int fd)
{
    return start_read(section, Dim, [fd] { return ::fcntl(fd, F_DUPFD_CLOEXEC, 0); });
}

int Tarm_SER::write_mem_prg(std::uint8_t section, std::int32_t& Dim)
{
    if (stato.load(std::memory_order_acquire) != idle)
        return -1;
    fErrorLastCommand.store(0);
    if (section >= std::size(program_sections))
        return -2;
    // Opened without waiting, so a FIFO at the path cannot hold the window's thread; only a
    // regular file is written.
    const int fd = ::open(filename.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return -2;
    struct stat st {};
    // An empty file or one larger than its section is never written: the one would leave the
    // section as it was and read back "equal", the other would overwrite what follows it.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0
        || static_cast<std::uint64_t>(st.st_size) > section_size(program_sections[section])
        || fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0
        || !set_range(section, static_cast<std::uint32_t>(st.st_size))) {
        ::close(fd);
        return -2;
    }
    Dim = static_cast<std::int32_t>(st.st_size);
    FileHandle = fd;
    Prev_Write_Error.store(0);
    begin(writing);
    return 1;
}

int Tarm_SER::read_protection()
{
    if (stato.load(std::memory_order_acquire) != idle)
        return -1;
    fErrorLastCommand.store(0);
    tipo_memoria.store(0);
    indice_memoria_start.store(marker_address);
    indice_memoria.store(marker_address);
    Protection.store(-1);
    begin(reading_marker);
    return 1;
}

void Tarm_SER::reset_scheda()
{
    stato.store(resetting, std::memory_order_release);
    stato.notify_all();
}
