#pragma once
// The trip-file writer: builds the logger's flash content for trips described in code, and trip
// files (.dat) from it. Independent of the program's own decoder, so that each checks the other.
//
//   #include "TripFileWriter.h"
//   using namespace odrik::sim;
//
//   TripBuilder trip;                                  // working defaults for every header field
//   trip.Start({2012, 5, 29, 23, 59, 50}).Period(0x10).Pids({0x01, 0x0C, 0x0D, 0x10})
//       .Speeds({0, 10, 50, 50, 0})                    // samples, engine running
//       .TroubleCodes({TroubleCode("P0143")}, {})      // stored, pending
//       .FreezeFrame({0x0C, 0x0D}, EngineState{})
//       .EngineOffTail(3)                              // engine speed 0
//       .End();                                        // "TRIPEND" at start + samples x period
//
//   FlashImage flash;                                  // sectors of 256 pages of 256 bytes
//   flash.AddTrip(trip);                               // long trips continue with sequence bytes
//   flash.AddTrip(otherTrip, {.keepSectors = 1});      // damage: stops at its first sector's end
//   flash.WriteTripFile(path, error);                  // or flash.Sectors() for device blocks
//
//   FlashImage random = GenerateFlash(5, /*seed*/ 7);  // realistic trips, reproducible
//
// Damage: TripBuilder::SampleBytes (short samples), Record (unknown types), RawBytes (cut records),
// EndAt (another marker), VinBytes (an invalid VIN), Magic (no trip header), no End() (no trip-end
// record); TripDamage (a wrong sequence byte, a trip cut at a sector end).
#include "DeviceTime.h"
#include "FlashImage.h"
#include "RandomTrips.h"
#include "SimPids.h"
#include "TripBuilder.h"
