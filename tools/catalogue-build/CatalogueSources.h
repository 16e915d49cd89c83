#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace odrik::catalogue {

// One row of the table PID, as its columns hold it.
struct PidRow {
    int32_t ID = -1;
    std::string szDesc;
    int32_t formula = 0;
    int32_t paraNum = 0;
    int32_t PointNum = 0;
    std::string szUnit;
    std::string szSIUnit;
    std::string UnitFun1;
    std::string UnitFun2;
    std::string Func1;
    std::string Func2;
};

struct DtcRow {
    int32_t BusType = 0;
    uint16_t CodeVale = 0;
    std::string szDesc;  // the five-character code, a blank, the code's name
};

struct BusTypeRow {
    int32_t ID = 0;
    std::string BusName;
};

// Each reader fails with `error` naming the file and line of the first fault; nothing is skipped.

// Blocks of "[hex id]" followed by "column = value" lines; '#' starts a comment line.
bool ReadPidSource(const std::string& path, std::vector<PidRow>& rows, std::string& error);

// "code,description" lines after a header line; every code gets `busType`.
bool ReadDtcSource(const std::string& path, int32_t busType, std::vector<DtcRow>& rows, std::string& error);

// "ID,BusName" lines after a header line.
bool ReadBusTypeSource(const std::string& path, std::vector<BusTypeRow>& rows, std::string& error);

}  // namespace odrik::catalogue
