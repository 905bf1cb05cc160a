#!/usr/bin/env python3
"""The PyTorch side of bench/run.sh model: the same model on the same sequences, one forward
pass at a time, as transformers runs it on the processor (eval mode, no gradients).

    model-pytorch.py MODEL_FOLDER IDS_FILE THREADS SECONDS

IDS_FILE holds one sequence a line, its ids separated by blanks. Prints
"passes PASSES seconds SECONDS peak_kib KIB".
"""
import resource
import sys
import time

import torch
from transformers import AutoModelForMaskedLM


def main():
    folder, ids_file, threads, seconds = sys.argv[1], sys.argv[2], int(sys.argv[3]), float(sys.argv[4])
    torch.set_num_threads(threads)
    torch.set_grad_enabled(False)
    with open(ids_file) as file:
        sequences = [torch.tensor([[int(i) for i in line.split()]]) for line in file if line.strip()]
    model = AutoModelForMaskedLM.from_pretrained(folder)
    model.eval()
    # The encoder alone: the last hidden states, as the program's pass gives them.
    encoder = model.base_model
    for ids in sequences[:4]:
        encoder(input_ids=ids)
    passes = 0
    start = time.perf_counter()
    while True:
        encoder(input_ids=sequences[passes % len(sequences)])
        passes += 1
        elapsed = time.perf_counter() - start
        if elapsed >= seconds:
            break
    peak = resource.getrusage(resource.RUSAGE_SELF).ru_maxrss
    print(f"passes {passes} seconds {elapsed:.6f} peak_kib {peak}")


if __name__ == "__main__":
    main()
