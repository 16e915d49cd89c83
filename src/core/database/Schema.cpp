#include "core/database/Schema.h"

namespace odrik {

const char* TripDatabaseSchemaSql() {
    return R"SQL(
CREATE TABLE IF NOT EXISTS Device (
  DeviceNo TEXT CHECK (length(DeviceNo) <= 9),
  Name TEXT CHECK (length(Name) <= 49));
CREATE TABLE IF NOT EXISTS Driver (
  DriverID TEXT CHECK (length(DriverID) <= 23),
  Name TEXT CHECK (length(Name) <= 49));
CREATE TABLE IF NOT EXISTS Vehicle (
  ID INTEGER,
  VIN TEXT CHECK (length(VIN) <= 17),
  Name TEXT CHECK (length(Name) <= 49),
  BusType INTEGER);
CREATE TABLE IF NOT EXISTS BusType (
  ID INTEGER,
  BusName TEXT CHECK (length(BusName) <= 31));
CREATE TABLE IF NOT EXISTS TripLog (
  ID INTEGER PRIMARY KEY AUTOINCREMENT,
  Vehicle TEXT CHECK (length(Vehicle) <= 49),
  Device TEXT CHECK (length(Device) <= 49),
  Driver TEXT CHECK (length(Driver) <= 49),
  BusType INTEGER,
  DateF INTEGER,
  TimeF INTEGER,
  Circle REAL,
  protocol INTEGER,
  vin TEXT CHECK (length(vin) <= 17),
  im TEXT CHECK (length(im) <= 13),
  Accelerator1 INTEGER,
  Accelerator2 INTEGER,
  Decelerator1 INTEGER,
  Decelerator2 INTEGER,
  SpeedBands1 INTEGER,
  SpeedBands2 INTEGER,
  SpeedBands3 INTEGER,
  DataFlowList TEXT CHECK (length(DataFlowList) <= 254),
  DateE INTEGER,
  TimeE INTEGER,
  FuleUsed REAL,
  Distance REAL,
  MaxSpeed INTEGER,
  AvgSpeed INTEGER,
  DecelerationHard INTEGER,
  DecelerationExtreme INTEGER,
  AccelerationHard INTEGER,
  AccelerationExtreme INTEGER,
  IdleTime INTEGER,
  SpeedOverTime INTEGER,
  Fuel REAL,
  FuelMPG REAL);
CREATE TABLE IF NOT EXISTS TripFlow (
  tripID INTEGER,
  Speed INTEGER,
  Flow TEXT CHECK (length(Flow) <= 769));
CREATE TABLE IF NOT EXISTS FreezeFrame (
  tripID INTEGER,
  DateF INTEGER,
  TimeF INTEGER,
  framelist TEXT CHECK (length(framelist) <= 99),
  frameval TEXT CHECK (length(frameval) <= 769));
CREATE TABLE IF NOT EXISTS DtcFrame (
  tripID INTEGER,
  DateF INTEGER,
  TimeF INTEGER,
  SaveFrame TEXT CHECK (length(SaveFrame) <= 769),
  PendingFrame TEXT CHECK (length(PendingFrame) <= 769));
CREATE TABLE IF NOT EXISTS ActivityLog (
  ID INTEGER,
  DateF INTEGER,
  TimeF INTEGER,
  iActive INTEGER,
  Device TEXT CHECK (length(Device) <= 49));
CREATE TABLE IF NOT EXISTS FuelEntry (
  ID INTEGER PRIMARY KEY AUTOINCREMENT,
  DateF INTEGER,
  Vehicle TEXT CHECK (length(Vehicle) <= 49),
  Bill REAL,
  Amount REAL);
CREATE INDEX IF NOT EXISTS TripLogStart ON TripLog (DateF, TimeF);
CREATE INDEX IF NOT EXISTS TripFlowTrip ON TripFlow (tripID);
CREATE INDEX IF NOT EXISTS FreezeFrameTrip ON FreezeFrame (tripID);
CREATE INDEX IF NOT EXISTS DtcFrameTrip ON DtcFrame (tripID);
CREATE INDEX IF NOT EXISTS ActivityLogDate ON ActivityLog (DateF, TimeF);
CREATE INDEX IF NOT EXISTS FuelEntryDate ON FuelEntry (DateF);
)SQL";
}

const char* CatalogueSchemaSql() {
    return R"SQL(
CREATE TABLE IF NOT EXISTS PID (
  ID INTEGER,
  szDesc TEXT CHECK (length(szDesc) <= 99),
  formula INTEGER,
  paraNum INTEGER,
  PointNum INTEGER,
  szUnit TEXT CHECK (length(szUnit) <= 19),
  szSIUnit TEXT CHECK (length(szSIUnit) <= 19),
  UnitFun1 TEXT CHECK (length(UnitFun1) <= 49),
  UnitFun2 TEXT CHECK (length(UnitFun2) <= 49),
  Func1 TEXT,
  Func2 TEXT);
CREATE TABLE IF NOT EXISTS DTC (
  BusType INTEGER,
  CodeVale INTEGER,
  szDesc TEXT CHECK (length(szDesc) <= 257));
CREATE TABLE IF NOT EXISTS BusType (
  ID INTEGER,
  BusName TEXT CHECK (length(BusName) <= 31));
)SQL";
}

}  // namespace odrik
