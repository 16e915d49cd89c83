/*
 * Generates reproducible random trips from a seed. SeededRandom supplies every choice;
 * GenerateTrips picks one or two random cars, and for each trip RandomTrip draws a period, a
 * length, a cold or warm start and perhaps trouble codes, feeding a TripBuilder one engine state
 * per sample along the speeds from RandomSpeeds. Trips are spaced by random gaps, and
 * GenerateFlash adds them to a FlashImage in order.
 */
#include "RandomTrips.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "DrivingModel.h"

namespace odrik::sim {
namespace {

// What every trip of one car shares: VIN, protocol byte and readiness bytes.
struct Car {
    std::string vin;
    uint8_t protocol = 6;
    std::array<uint8_t, kReadinessCount> readiness{};
};

// Characters a VIN may hold (no I, O, Q), with their check-digit values.
constexpr char kVinCharacters[] = "0123456789ABCDEFGHJKLMNPRSTUVWXYZ";
// The check-digit position weighs 0, so whatever stands there while summing does not matter.
constexpr std::array<int, 17> kVinWeights = {8, 7, 6, 5, 4, 3, 2, 10, 0, 9, 8, 7, 6, 5, 4, 3, 2};

int VinValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    static const std::string letters = "ABCDEFGHJKLMNPRSTUVWXYZ";
    static const int values[] = {1, 2, 3, 4, 5, 6, 7, 8, 1, 2, 3, 4, 5, 7, 9, 2, 3, 4, 5, 6, 7, 8, 9};
    return values[letters.find(c)];
}

std::string RandomVin(SeededRandom& random) {
    static const char* const kMakers[] = {"1FM", "1HG", "2T1", "3VW", "JTD", "KMH", "WBA", "WVW"};
    // Maker prefix, then 14 characters from the 33 allowed; sizeof counts the terminating null,
    // hence the -2.
    std::string vin = kMakers[random.Between(0, 7)];
    while (vin.size() < 17) {
        vin += kVinCharacters[random.Between(0, static_cast<int>(sizeof(kVinCharacters)) - 2)];
    }
    int sum = 0;
    for (size_t i = 0; i < vin.size(); ++i) {
        sum += VinValue(vin[i]) * kVinWeights[i];
    }
    // Remainder 10 is written as X, any other as its digit.
    vin[8] = sum % 11 == 10 ? 'X' : static_cast<char>('0' + sum % 11);
    return vin;
}

Car RandomCar(SeededRandom& random) {
    Car car;
    car.vin = RandomVin(random);
    static const uint8_t kProtocols[] = {6, 6, 6, 7, 3, 5};
    car.protocol = kProtocols[random.Between(0, 5)];
    for (uint8_t& state : car.readiness) {
        const int roll = random.Between(0, 9);
        // Rolls 0 to 5 give 1, 6 and 7 give 0, 8 and 9 give 2.
        state = roll < 6 ? 1 : (roll < 8 ? 0 : 2);
    }
    car.readiness[0] = 0;  // the lamp is off unless a trip finds trouble
    return car;
}

std::vector<uint16_t> RandomCodes(SeededRandom& random, int count) {
    static const char* const kCodes[] = {"P0171", "P0300", "P0301", "P0420", "P0442", "P0128",
                                         "P0135", "P0455", "P0507", "C0035", "B1342", "U0100"};
    std::vector<uint16_t> codes;
    codes.reserve(static_cast<size_t>(std::max(count, 0)));
    for (int i = 0; i < count; ++i) {
        codes.push_back(TroubleCode(kCodes[random.Between(0, 11)]));
    }
    return codes;
}

// Speeds of one drive, one per sample: idling, then legs of speeding up, cruising and slowing down
// (to a stop or to a lower speed), and a final stop.
std::vector<int> RandomSpeeds(SeededRandom& random, int samples, double period) {
    std::vector<int> speeds;
    double speed = 0;
    auto hold = [&](double seconds) {
        // Adds up to 1.5 km/h of noise above 5 km/h; no helper writes more than samples speeds.
        for (int i = 0; i < static_cast<int>(seconds / period) && static_cast<int>(speeds.size()) < samples; ++i) {
            const double noise = speed > 5 ? random.Real(-1.5, 1.5) : 0.0;
            speeds.push_back(static_cast<int>(std::max(0.0, speed + noise)));
        }
    };
    auto rampTo = [&](double target, double accelerationMs2) {
        // At 2 m/s² and a one-second period a step is 7.2 km/h: from 0 to 72, nine samples reach
        // 64.8, the gap is no longer larger than a step, and speed is set to 72 without a sample
        // of its own.
        const double stepKmh = accelerationMs2 * 3.6 * period;
        while (std::abs(target - speed) > stepKmh && static_cast<int>(speeds.size()) < samples) {
            speed += target > speed ? stepKmh : -stepKmh;
            speeds.push_back(static_cast<int>(speed));
        }
        speed = target;
    };
    hold(random.Real(10, 60));
    // The last 30 seconds are kept for the final stop.
    const int drivingSamples = samples - static_cast<int>(30 / period);
    while (static_cast<int>(speeds.size()) < drivingSamples) {
        const bool hardStart = random.Chance(0.08);
        rampTo(random.Between(30, 125), hardStart ? random.Real(4.5, 6.0) : random.Real(0.8, 2.5));
        hold(random.Real(20, 400));
        const bool hardStop = random.Chance(0.1);
        const double braking = hardStop ? random.Real(4.0, 7.0) : random.Real(1.0, 3.0);
        if (random.Chance(0.5)) {
            rampTo(0, braking);
            hold(random.Real(5, 60));
        } else {
            rampTo(std::max(0.0, speed - random.Between(15, 50)), braking);
        }
    }
    rampTo(0, 2.0);
    while (static_cast<int>(speeds.size()) < samples) {
        speeds.push_back(0);
    }
    speeds.resize(static_cast<size_t>(samples));
    return speeds;
}

TripBuilder RandomTrip(SeededRandom& random, const Car& car, const DeviceTime& start,
                       const std::vector<uint8_t>& pids) {
    static const uint8_t kPeriods[] = {0x10, 0x10, 0x10, 0x05, 0x20};
    const uint8_t period = kPeriods[random.Between(0, 4)];
    const double periodSeconds = PeriodSeconds(period);
    // A trip lasts 3 to 90 minutes, turned into samples by the period.
    const int samples = static_cast<int>(random.Between(180, 5400) / periodSeconds);

    TripBuilder trip;
    trip.Start(start).Period(period).Protocol(car.protocol).Pids(pids).Readiness(car.readiness);
    if (random.Chance(0.1)) {
        trip.NoVin();
    } else {
        trip.Vin(car.vin);
    }

    EngineState state;
    state.ambientC = random.Real(-5, 30);
    state.intakeAirC = state.ambientC + 5;
    const bool coldStart = random.Chance(0.6);
    // 60% of starts are cold, with coolant at ambient temperature.
    state.coolantC = coldStart ? state.ambientC : random.Real(50, 85);
    state.oilC = state.coolantC;
    state.fuelLevelPercent = random.Real(15, 95);

    const bool findsTrouble = random.Chance(0.3);
    // Trouble is recorded before that sample's state is computed, so the freeze frame holds the
    // previous sample's state.
    const int troubleAt = findsTrouble ? random.Between(samples / 4, samples / 2) : -1;
    const std::vector<int> speeds = RandomSpeeds(random, samples, periodSeconds);
    for (int i = 0; i < samples; ++i) {
        if (i == troubleAt) {
            const std::vector<uint16_t> stored = RandomCodes(random, random.Between(1, 3));
            state.milOn = true;
            state.troubleCodeCount = static_cast<int>(stored.size());
            trip.TroubleCodes(stored, RandomCodes(random, random.Between(0, 2)));
            trip.FreezeFrame({0x04, 0x05, 0x0C, 0x0D, 0x0F, 0x10, 0x11}, state);
        }
        state = EngineStateForSpeed(state, speeds[static_cast<size_t>(i)], state.speedKmh, periodSeconds);
        trip.Sample(state);
    }
    trip.EngineOffTail(random.Between(0, 5));
    return trip.End();
}

}  // namespace

uint64_t SeededRandom::Next() {
    // A counter advanced by a fixed step, then mixed, so a seed always gives the same sequence.
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

int SeededRandom::Between(int low, int high) {
    // Both ends are inclusive: Between(0, 7) picks one of 8 values.
    const uint64_t span = static_cast<uint64_t>(high - low) + 1;
    return low + static_cast<int>(Next() % span);
}

double SeededRandom::Real(double low, double high) {
    // The top 53 bits become a fraction in [0, 1), so high itself is never returned.
    return low + (high - low) * static_cast<double>(Next() >> 11) / static_cast<double>(1ULL << 53);
}

bool SeededRandom::Chance(double probability) { return Real(0.0, 1.0) < probability; }

std::vector<TripBuilder> GenerateTrips(int count, uint64_t seed, const RandomTripOptions& options) {
    if (options.lastStart) {
        // The same seed gives the same gaps from any first start: generate once to find the shift.
        RandomTripOptions unshifted = options;
        unshifted.lastStart.reset();
        // This pass only finds where the last trip lands; firstStart then moves by the difference,
        // back 5 hours if that start was 5 hours after lastStart.
        const std::vector<TripBuilder> trips = GenerateTrips(count, seed, unshifted);
        if (trips.empty()) return trips;
        unshifted.firstStart = AddSeconds(
            options.firstStart, ToEpochSeconds(*options.lastStart) - ToEpochSeconds(trips.back().StartTime()));
        return GenerateTrips(count, seed, unshifted);
    }
    SeededRandom random(seed);
    // An empty PID list in the options means the default one.
    const std::vector<uint8_t>& pids = options.pids.empty() ? DefaultLoggedPids() : options.pids;
    std::vector<Car> cars = {RandomCar(random)};
    if (random.Chance(0.5)) {
        cars.push_back(RandomCar(random));
    }
    std::vector<TripBuilder> trips;
    DeviceTime start = AddSeconds(options.firstStart, random.Between(0, 3600));
    const int64_t spanEnd = ToEpochSeconds(options.firstStart) + int64_t{options.days} * 86400;
    // With days set, trips continue until a start falls past the span and count is ignored.
    for (int i = 0; options.days > 0 ? ToEpochSeconds(start) < spanEnd : i < count; ++i) {
        const Car& car = cars[static_cast<size_t>(random.Between(0, static_cast<int>(cars.size()) - 1))];
        trips.push_back(RandomTrip(random, car, start, pids));
        // The next trip starts a few hours later, or a day or two later.
        const int gap = random.Chance(0.7) ? random.Between(2 * 3600, 9 * 3600) : random.Between(20 * 3600, 50 * 3600);
        // The gap is counted from the trip's Clock(), not from its start.
        start = AddSeconds(trips.back().Clock(), gap);
    }
    return trips;
}

FlashImage GenerateFlash(int count, uint64_t seed, const RandomTripOptions& options) {
    FlashImage flash;
    for (const TripBuilder& trip : GenerateTrips(count, seed, options)) {
        flash.AddTrip(trip);
    }
    return flash;
}

}  // namespace odrik::sim
