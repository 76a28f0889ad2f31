// The PDO file reader: any file gives rows and perhaps an error, and the rows it gives, written
// and read again, are the same.
#include "fuzz/fuzz_support.h"
#include "project/pdo_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const PdoFileContents first = read_pdo_file(fuzz::write("RPDOs.xml", fuzz::text(data, size)), 1000);
    const std::string again = fuzz::work_dir() + "/again.xml";
    write_pdo_file(again, PdoDirection::Receive, first.rows);
    const PdoFileContents second = read_pdo_file(again, 1000);
    fuzz::require(!second.error.has_value(), "what was written reads back without error");
    fuzz::require(second.rows == first.rows, "rows read back the same");
    return 0;
}
