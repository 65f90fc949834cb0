// A decoded configuration image in words: as text, as JSON, and what differs between two images.
#pragma once
#include <string>
#include <vector>

#include "outputs/ImageDecoder.h"
#include "platform/Json.h"

namespace tessel::outputs {

// Every setting and both tables, one per line, in English:
//   generation 0, 1984 bytes
//   IP address: 192.168.0.5
//   ...
//   Modbus Read (ProfiBUS_IN): 2 rows
//     row 1: address 100, high byte 1, low byte 2
std::string ImageAsText(const DecodedImage& image);

// The same as one JSON object (schema 1, described in the README):
//   {"schema":1,"generation":0,"length":40,"checksum":null,
//    "settings":{"TCP_IP_1":192,...} or null,
//    "registerMap":{"ProfiBUS_IN":[{"Address":100,"Add_Profi_Hi":1,"Add_Profi_Lo":2}],
//                   "ProfiBUS_OUT":[]} or null}
// Settings appear in the order the image holds them; numbers are the values it holds.
std::string ImageAsJson(const DecodedImage& image);

// The same object as a value, for a document that holds it (tessel-cli decode --json).
platform::JsonValue ImageJson(const DecodedImage& image);

// What differs between the image on a device and the image of a configuration, one line each:
//   "IP address: device 192.168.0.7, configuration 192.168.0.5"
//   "Modbus Read row 3: device address 120, configuration address 121"
// Empty when both hold the same settings and rows.
std::vector<std::string> ImageDifferences(const DecodedImage& device,
                                          const DecodedImage& configuration);

}  // namespace tessel::outputs
