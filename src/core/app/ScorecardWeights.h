#pragma once
#include <string>

namespace odrik {

// How much each kind of driving costs a scorecard's score, from Odrik.ini [Scorecard]. Events
// weigh per 100 km; the idle and top-band shares per percent of the driving time. A group that
// covered less than the minimum distance (km) gets no score: a few kilometres say too little.
struct ScorecardWeights {
    double hardBraking = 2.0;
    double extremeBraking = 5.0;
    double hardAcceleration = 1.0;
    double extremeAcceleration = 3.0;
    double idle = 0.5;
    double topBand = 1.0;
    double minDistanceKm = 10.0;
};

// The weights of the configuration file; a key that is missing or holds no number keeps its default.
ScorecardWeights ReadScorecardWeights(const std::string& configPath);

}  // namespace odrik
