#!/usr/bin/env python3
"""Reference values of a masked language model, computed by Python's transformers and torch.

Writes the fixture the model tests compare the program's own tokenizer, forward pass and
masked-LM head with: the pieces and byte offsets of a table of awkward texts, a sample of the
last hidden states and the logits at the mask of a few sentences, and what the fill-mask
pipeline gives for two of them.

    tools/model-reference.py distilbert/distilbert-base-uncased tests/data/model/distilbert-base-uncased.json
    tools/model-reference.py --tokenizer-only FacebookAI/roberta-base tests/data/model/roberta-base-tokenizer.json
"""
import codecs
import json
import sys

import torch
from huggingface_hub import snapshot_download
from transformers import AutoModelForMaskedLM, AutoTokenizer, pipeline

# Texts as the program sees them: bytes, invalid UTF-8 included.
AWKWARD_TEXTS = [
    b"Hello, world! It's 3.14 o'clock.",
    "Café naïve résumé Ångström façade".encode(),
    "Cafe\u0301 au lait, ja\u0303o".encode(),
    b"HELLO WoRLD, CamelCaseWords and UPPER",
    b"1,000,000 $5.99 2nd 10:30pm 3-4 #42 50%",
    b"a" * 101 + b" " + b"b" * 100,
    b"supercalifragilisticexpialidocious antidisestablishmentarianism",
    "snow \u2603 smile \U0001F642 sum \u2211x arrows \u2192\u2190".encode(),
    "我爱北京天安门 東京タワー mixed中文text".encode(),
    b"tab\there\nnew\x00line\r\nzero\xe2\x80\x8bwidth \x07bell",
    b"ab\xffcd \xc3( \xe2\x82 end \xed\xa0\x80 \xc0\xaf x\xf4\x90\x80\x80y trail\xe2",
    "İstanbul straße ﬁne ΟΔΥΣΣΕΥΣ Ωμέγα".encode(),
    b"The [MASK] and [SEP] in text, [MASK][MASK] x[CLS]y [mask]",
    b"The <mask> and </s> in text,  <mask><mask> x<s>y <MASK>",
    b"it's they're we've I'm you'll he'd 'S DON'T   three   spaces\n\nnew  lines ",
    "a\u00a0b\u3000c\u2028d\u2009e\u0085f".encode(),
    b"",
    b"   \t\n ",
    "한국어 텍스트 and Ελληνικά".encode(),
    "«quoted» — dash… ellipsis ¿qué? ¡sí! “curly” ‘single’".encode(),
    b"e-mail: someone@example.com, http://example.org/path?q=1&r=2",
    "ﬀ ﬃ ² ½ Ⅻ ①".encode(),
]

# Sentences with "[MASK]" where the model's own mask token goes.
SENTENCES = [
    "The capital of France is [MASK].",
    "She poured the [MASK] into a tall glass and drank it slowly.",
    "Dogs need a long [MASK] every day.",
    "The committee will [MASK] its decision after reviewing the evidence carefully.",
]
FILL_SENTENCES = SENTENCES[:2]

# Columns of each hidden state row kept in the fixture: enough to catch any wrong layer.
COLUMN_STEP = 8
LOGIT_SAMPLE = [0, 100, 101, 102, 103, 1000, 1996, 2003, 5000, 7592, 12345, 20000, 29999]


def decode_with_spans(data):
    """The text Python makes of the bytes, and each character's byte range."""
    spans = []

    def record(error):
        spans.append((error.start, error.end))
        return ("\ufffd", error.end)

    codecs.register_error("pf_record", record)
    text = data.decode("utf-8", errors="pf_record")
    starts = []
    at = 0
    for char in text:
        if char == "\ufffd" and spans and spans[0][0] == at:
            start, end = spans.pop(0)
            starts.append((start, end))
            at = end
        else:
            length = len(char.encode())
            starts.append((at, at + length))
            at += length
    return text, starts


def tokenizer_cases(tokenizer):
    cases = []
    for data in AWKWARD_TEXTS:
        text, char_spans = decode_with_spans(data)
        encoded = tokenizer(text, add_special_tokens=False, return_offsets_mapping=True)
        offsets = []
        for begin, end in encoded["offset_mapping"]:
            if end > begin:
                offsets.append([char_spans[begin][0], char_spans[end - 1][1]])
            else:  # a piece of blanks alone covers no character: where it stands
                at = char_spans[begin][0] if begin < len(char_spans) else len(data)
                offsets.append([at, at])
        case = {"ids": encoded["input_ids"], "offsets": offsets}
        try:
            case["text"] = data.decode("utf-8")
        except UnicodeDecodeError:
            case["hex"] = data.hex()
        cases.append(case)
    return cases


def rounded(values, digits=6):
    return [float(f"{v:.{digits}g}") for v in values]


def main():
    tokenizer_only = sys.argv[1] == "--tokenizer-only"
    name, out = sys.argv[-2], sys.argv[-1]
    folder = snapshot_download(name, allow_patterns=["*.json", "*.txt", "model.safetensors"])
    tokenizer = AutoTokenizer.from_pretrained(folder)
    if tokenizer_only:
        write(out, {"model": name, "tokenizer": tokenizer_cases(tokenizer)})
        return
    model = AutoModelForMaskedLM.from_pretrained(folder)
    model.eval()
    torch.set_grad_enabled(False)

    sentences = []
    for text in SENTENCES:
        text = text.replace("[MASK]", tokenizer.mask_token)
        encoded = tokenizer(text, return_tensors="pt")
        ids = encoded["input_ids"]
        outputs = model(input_ids=ids, output_hidden_states=True)
        hidden = outputs.hidden_states[-1][0]
        logits = outputs.logits[0]
        rows = sorted({0, hidden.shape[0] // 2, hidden.shape[0] - 1})
        columns = list(range(0, hidden.shape[1], COLUMN_STEP))
        mask = ids[0].tolist().index(tokenizer.mask_token_id)
        top = torch.topk(logits[mask], 10).indices.tolist()
        sample = sorted({i for i in LOGIT_SAMPLE if i < logits.shape[-1]} | set(top))
        sentences.append({
            "text": text,
            "ids": ids[0].tolist(),
            "hidden_rows": rows,
            "hidden_columns": columns,
            "hidden": [rounded(hidden[r, columns].tolist()) for r in rows],
            "mask_position": mask,
            "logit_ids": sample,
            "logits": rounded(logits[mask, sample].tolist(), 7),
        })

    fill = pipeline("fill-mask", model=model, tokenizer=tokenizer)
    fills = []
    for text in FILL_SENTENCES:
        text = text.replace("[MASK]", tokenizer.mask_token)
        fills.append({
            "text": text,
            "top": [{"token": r["token"], "token_str": r["token_str"], "score": round(r["score"], 6)}
                    for r in fill(text, top_k=5)],
        })

    fixture = {
        "model": name,
        "tokenizer": tokenizer_cases(tokenizer),
        "sentences": sentences,
        "fill_mask": fills,
    }
    write(out, fixture)


def write(out, fixture):
    with open(out, "w", encoding="utf-8") as file:
        json.dump(fixture, file, ensure_ascii=False, separators=(",", ":"))
        file.write("\n")


if __name__ == "__main__":
    main()
