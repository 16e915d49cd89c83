#pragma once

namespace odrik {

// CREATE statements of the trip database (trip.db), with the indices its queries use. Text columns
// hold at most their width of characters, as the records that receive them.
const char* TripDatabaseSchemaSql();

// CREATE statements of a catalogue database (PID, DTC, BusType), used to build ENGLISH.dat.
const char* CatalogueSchemaSql();

}  // namespace odrik
