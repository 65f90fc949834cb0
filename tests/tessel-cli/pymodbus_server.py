#!/usr/bin/python3
"""A Modbus TCP device that no one here wrote: pymodbus's own server, for the tests.

Listens on 127.0.0.1 and a port the system picks, prints "127.0.0.1:PORT" as its first line, then
takes commands on standard input, one a line, and answers each with one line:

  set A V [V ...]    holding registers A, A+1, ... hold the words V (decimal or 0x...); "ok"
  input A V [V ...]  the same for input registers; "ok"
  get A N            the N holding registers from A, as 0x.... words separated by blanks
  functions          the function codes answered since the last "functions" (an exception reply
                     has the code + 128), separated by blanks; "-" for none

--refuse-16 leaves function 16 out of the server's decoder, so that pymodbus itself answers a
write of several registers with exception 1, Illegal Function, and writes nothing. The server ends when its standard
input closes.
"""
import argparse
import asyncio
import sys

from pymodbus.datastore import (ModbusSequentialDataBlock, ModbusServerContext,
                                ModbusSlaveContext)
from pymodbus.server.async_io import ModbusTcpServer

HOLDING = 3
INPUT = 4
REGISTERS = 65536


def word(text):
    return int(text, 0) & 0xFFFF


def answer(line, slave, functions):
    parts = line.split()
    if not parts:
        return "?"
    command, args = parts[0], parts[1:]
    if command in ("set", "input"):
        table = HOLDING if command == "set" else INPUT
        slave.setValues(table, int(args[0]), [word(v) for v in args[1:]])
        return "ok"
    if command == "get":
        values = slave.getValues(HOLDING, int(args[0]), int(args[1]))
        return " ".join("0x%04X" % v for v in values)
    if command == "functions":
        said = " ".join(str(f) for f in functions) or "-"
        functions.clear()
        return said
    return "?"


async def serve(refuse_16):
    block = lambda: ModbusSequentialDataBlock(0, [0] * REGISTERS)
    slave = ModbusSlaveContext(hr=block(), ir=block(), zero_mode=True)
    functions = []

    def note(response):
        functions.append(response.function_code)
        return response, False

    server = ModbusTcpServer(ModbusServerContext(slaves=slave, single=True),
                             address=("127.0.0.1", 0), response_manipulator=note)
    if refuse_16:
        # pymodbus answers a function its decoder does not know with an IllegalFunctionRequest,
        # whose reply is exception 1. The table is the decoder's private one (pymodbus 3.0).
        del server.decoder._ServerDecoder__lookup[16]
    task = asyncio.ensure_future(server.serve_forever())
    await server.serving
    port = server.server.sockets[0].getsockname()[1]
    print("127.0.0.1:%d" % port, flush=True)
    loop = asyncio.get_running_loop()
    while True:
        line = await loop.run_in_executor(None, sys.stdin.readline)
        if not line:
            break
        print(answer(line, slave, functions), flush=True)
    await server.shutdown()
    task.cancel()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--refuse-16", action="store_true",
                        help="answer function 16 with exception 1, Illegal Function")
    asyncio.run(serve(parser.parse_args().refuse_16))


if __name__ == "__main__":
    main()
